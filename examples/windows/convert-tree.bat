@echo off
rem convert-tree.bat [FOLDER]: converts every .S44 file in FOLDER (the
rem current folder when none is named) and every folder below it into a
rem WAV file beside it, as many at a time as there are processors. A file
rem whose WAV file is there already is left alone and counted as skipped.
rem rpkt.exe prints each failure and the summary; the errorlevel is 1 when
rem any file failed. rpkt.exe is the one beside this file.
setlocal
if not "%~1"=="" if not exist "%~1\" exit /b 1
if not "%~1"=="" pushd "%~1"
"%~dp0rpkt.exe" --recursive --only=S44 .
exit /b %errorlevel%
