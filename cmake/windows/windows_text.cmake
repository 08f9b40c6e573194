# Text as a Windows user's editor reads it: cmake -DOUTPUT=FILE
# -DINPUTS=A|B... [-DBOM=ON] -P windows_text.cmake writes the INPUTS, one
# after the other, into FILE with CR LF line ends, and with BOM, a UTF-8
# byte-order mark first (so that Notepad takes the text for UTF-8). A batch
# file gets no mark: cmd would read it as part of the first command.
string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(text "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" part)
  string(APPEND text "${part}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
  string(ASCII 239 187 191 mark)
  string(PREPEND text "${mark}")
endif()
file(WRITE "${OUTPUT}" "${text}")
