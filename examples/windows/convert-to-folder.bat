@echo off
rem convert-to-folder.bat FOLDER OUTPUT: converts every .S44 file of FOLDER
rem and every folder below it into a WAV file at its place in the folder
rem OUTPUT, making the folders it needs, as many at a time as there are
rem processors. A file whose WAV file is there already is left alone and
rem counted as skipped. rpkt.exe prints each failure and the summary; the
rem errorlevel is 1 when any file failed. rpkt.exe is the one beside this
rem file.
if "%~2"=="" echo usage: convert-to-folder.bat FOLDER OUTPUT& exit /b 1
"%~dp0rpkt.exe" --recursive --only=S44 --to=WAV "%~1" "%~f2\"
