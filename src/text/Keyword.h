#pragma once

#include <string>
#include <string_view>

// The letter-case rule of the sequence language, in one place: command words,
// keyword arguments and glass-name markers are recognised in any case, while
// stored text (glass names, labels, titles) keeps the case it was written in.
// The medium AIR is recognised in any case and stored as "AIR".
namespace keyword {

std::string Upper(std::string_view text);

// Whole-word comparison with an upper-case keyword.
bool Is(std::string_view token, std::string_view upperKeyword);

// Prefix test with an upper-case keyword.
bool StartsWith(std::string_view token, std::string_view upperKeyword);

// Substring test with an upper-case marker such as "_SCHOTT" or "_SPECIAL".
bool Contains(std::string_view text, std::string_view upperMarker);
std::string_view::size_type Find(std::string_view text, std::string_view upperMarker);

// True for "AIR" in any case.
bool IsAir(std::string_view name);

// A medium name as stored: single quotes removed, AIR in upper case.
std::string MediumName(std::string_view token);

}  // namespace keyword
