// File names split by DOS path rules, with Shift-JIS awareness.
//
// A path is: leading blanks (skipped), a drive (a letter and ':'), a
// directory (up to the last '\' or '/', inclusive), a base name, and an
// extension (the final component from its last '.'). Components are kept
// whole, however long.
//
// A name that is valid UTF-8 (as names are on today's systems) is split by
// its bytes: no byte of a multibyte UTF-8 character can be a separator or a
// dot. Any other name is taken as Shift-JIS, as from an old disk: the second
// byte of a double-byte character, a 0x5C or a '.' among them, is part of
// that character, not a separator or a dot.
#ifndef RPKT_FORMATS_PATH_H_
#define RPKT_FORMATS_PATH_H_

#include <string>
#include <string_view>

namespace rpkt {

struct PathParts {
  std::string_view drive;
  std::string_view directory;
  std::string_view base;
  std::string_view extension;  // with its dot; empty when there is none
};

// The parts are views into `path`.
PathParts split_path(std::string_view path);

// Rebuilds `path` with `ext` as its extension ("WAV" or ".WAV" alike); an
// empty `ext` removes the extension. Leading blanks are dropped.
void replace_extension(std::string& path, std::string_view ext);

}  // namespace rpkt

#endif  // RPKT_FORMATS_PATH_H_
