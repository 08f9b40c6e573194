@echo off
rem convert-folder.bat [FOLDER]: converts every .S44 file of FOLDER (the
rem current folder when none is named) into a WAV file beside it. A file
rem whose WAV file is there already is left alone, on a line
rem "skipped: NAME". Each file that fails is named with its message, and
rem the errorlevel is then 1.
setlocal
set failed=0
set "log=%TEMP%\rpkt-%RANDOM%.txt"
if not "%~1"=="" if not exist "%~1\" echo no such folder: %~1& exit /b 1
if not "%~1"=="" pushd "%~1"
for %%f in (*.S44) do call :convert "%%f" "%%~nf.WAV"
if not "%~1"=="" popd
del "%log%" 2>nul
exit /b %failed%

:convert
rem %1 the input, %2 the name its WAV file gets, %3 the folder that name
rem is in (none: beside the input). A WAV file there already is skipped.
set "name=%~1"
if exist %2 (
  setlocal EnableDelayedExpansion
  echo skipped: !name!
  endlocal
  exit /b 0
)
rpkt.exe %1 %3 > "%log%"
if %errorlevel% equ 0 exit /b 0
set failed=1
set "message="
for /f "usebackq tokens=* delims=*" %%m in ("%log%") do set "message=%%m"
setlocal EnableDelayedExpansion
echo !name!: !message!
endlocal
exit /b 0
