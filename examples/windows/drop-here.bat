@echo off
rem drop-here.bat: drop files onto it in Explorer (or name them after it)
rem and each is converted into a WAV file beside it; one whose WAV file is
rem there already is left alone, on a line "skipped: NAME". Each file that
rem fails is named with its message; the window then waits for a key, and
rem the errorlevel is 1. Keep it beside rpkt.exe, or put rpkt.exe on PATH.
setlocal
set failed=0
set "log=%TEMP%\rpkt-%RANDOM%.txt"
set "PATH=%~dp0;%PATH%"
:next
if "%~1"=="" goto done
call :convert "%~1" "%~dpn1.WAV"
shift
goto next
:done
del "%log%" 2>nul
if %failed% equ 1 pause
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
