// The music file in the native build: the path is the system's own.
#include "music/midi_file.h"

std::FILE* OpenMidiFileForReading(const char* path) { return std::fopen(path, "rb"); }
