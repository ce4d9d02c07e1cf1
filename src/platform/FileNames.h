#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File names and other texts are UTF-8 inside the program; these functions
// hand them to the system in its own form (wide characters on Windows).

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// fopen for a UTF-8 file name.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

// An environment variable in UTF-8; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// The folder separator of the system, for paths the program puts together.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif
