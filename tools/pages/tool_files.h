#pragma once
// The files the page tool reads and writes. Paths are UTF-8 text on every
// platform; on Windows they are opened through the wide-character calls, so
// a picture in a folder with any name can be imported.
#include <cstdint>
#include <string>
#include <vector>

// Empty error on success.
std::string ReadBytes(const std::string& path, std::vector<uint8_t>* out);
// Writes `bytes` to a temporary file of the tool's own beside `path` and
// moves it over `path` in one step, then reads it back: success only when
// `path` then holds `bytes`. A failure at any point leaves `path` as it was.
std::string ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Makes a new file holding `bytes`, read back as above; fails, writing
// nothing, when `path` exists already.
std::string CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<std::string> FileNamesIn(const std::string& folder);
std::string FolderOf(const std::string& path);  // "." for a bare name
bool SameFile(const std::string& a, const std::string& b);
// When the file was last written, local time, "YYYY-MM-DD HH:MM"; empty if unknown.
std::string FileTime(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FileNameOf(const std::string& path);

// The folder that holds the running program.
std::string ProgramFolder();

// A scratch folder of the tool's own, made afresh; empty on failure.
std::string MakeScratchFolder();
void RemoveFolder(const std::string& path);
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);
std::string AbsolutePath(const std::string& path);
