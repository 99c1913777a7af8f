#pragma once
// The damage the runner does to a file: bytes changed, cut, added or dropped, telling
// numbers in binary fields, edits of XML tags, attributes and numbers, DTDs and entities,
// deep nesting, other encodings and byte-order marks, characters XML forbids in a text,
// elements copied many times over, and references back to an object already read repeated
// (an object listed again); for the profile and the recovery notes, random bytes, line
// breaks, percent signs and long lines. Each mutant is the same for the same random numbers.
#include <cstdint>
#include <random>
#include <string>

using FuzzRng = std::mt19937_64;

enum class FileKind { BinaryCase, XmlCase, Settings, Profile, RecoveryNote };

// The damaged bytes of data. ops gets the name of each change, comma-separated, so that a
// failure says what was done. A binary case is either damaged whole (its trailer must
// catch it) or damaged inside and sealed again with a fitting trailer, or left without one.
std::string Damage(const std::string& data, FileKind kind, FuzzRng& rng, std::string& ops);

// 0 to n-1 (0 when n is 0).
size_t Pick(FuzzRng& rng, size_t n);
