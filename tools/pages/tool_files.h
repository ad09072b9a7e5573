#pragma once
// The files the page tool reads and writes. Paths are UTF-8 text on every
// platform; on Windows they are opened through the wide-character calls, so
// a picture in a folder with any name can be imported.
#include <cstdint>
#include <string>
#include <vector>

// Empty error on success.
std::string ReadBytes(const std::string& path, std::vector<uint8_t>* out);
// Writes `bytes` to path.tmp beside `path` and moves it over `path` in one
// step: a failure at any point leaves `path` as it was.
std::string ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FileNameOf(const std::string& path);

// The folder that holds the running program.
std::string ProgramFolder();

// A path as the page engine's file calls take it (the system's code page on
// Windows); empty when the path cannot be put that way.
std::string EnginePath(const std::string& path);

// A scratch folder of the tool's own, made afresh; empty on failure.
std::string MakeScratchFolder();
void RemoveFolder(const std::string& path);
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);
std::string AbsolutePath(const std::string& path);
