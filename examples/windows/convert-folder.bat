@echo off
rem convert-folder.bat [FOLDER]: converts every .S44 file of FOLDER (the
rem current folder when none is named) into a WAV file beside it, as many
rem at a time as there are processors. A file whose WAV file is there
rem already is left alone and counted as skipped. rpkt.exe prints each
rem failure and the summary; the errorlevel is 1 when any file failed.
rem rpkt.exe is the one beside this file.
setlocal
if not "%~1"=="" if not exist "%~1\" exit /b 1
if not "%~1"=="" pushd "%~1"
"%~dp0rpkt.exe" *.S44 .\
exit /b %errorlevel%
