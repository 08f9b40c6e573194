# The .deb's /usr/share/doc/rpkt/copyright, in Debian's machine-readable
# form, made from LICENSE: rpkt's own files under the MIT licence. libFLAC,
# libsndfile and libsoxr are named as what they are, packages the tool depends on,
# whose own copyright files cover them.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" rpkt_license_lines)
# The licence text as a field's continuation lines: each indented by a
# blank, an empty line written " .". The first line ("MIT License") is the
# field's own value.
list(POP_FRONT rpkt_license_lines)
set(rpkt_license_body)
foreach(line IN LISTS rpkt_license_lines)
  if(line STREQUAL "")
    string(APPEND rpkt_license_body " .\n")
  else()
    string(APPEND rpkt_license_body " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" rpkt_license_body "${rpkt_license_body}")
file(WRITE "${PROJECT_BINARY_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: rpkt
Comment: rpkt links libFLAC (BSD-3-Clause) and libsndfile
 (LGPL-2.1-or-later), and loads libsoxr (LGPL-2.1-or-later) for 'q'. None
 is part of this package: all are dependencies, installed from packages of
 their own, whose copyright files cover them.
 .
 The program also holds code compiled from nlohmann-json's headers, for
 --json: Copyright 2013-2022 Niels Lohmann, under the same MIT licence
 as rpkt's own files, whose text follows.

Files: *
Copyright: 2026 the rpkt authors
License: MIT

License: MIT
${rpkt_license_body}")
