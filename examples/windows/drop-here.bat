@echo off
rem drop-here.bat: drop files onto it in Explorer (or name them after it)
rem and each is converted into a WAV file beside it; one whose WAV file is
rem there already is left alone, on a line "skipped: NAME". Each file that
rem fails is named with its message; the window then waits for a key, and
rem the errorlevel is 1. rpkt.exe is the one beside this file.
setlocal DisableDelayedExpansion
set failed=0
set "rpkt=%~dp0rpkt.exe"
set "log=%TEMP%\rpkt-%RANDOM%.txt"
:next
if "%~1"=="" goto done
for %%f in ("%~1") do (
  if exist "%%~dpnf.WAV" (
    echo skipped: %%~ff
  ) else (
    "%rpkt%" "%%~ff" > "%log%"
    call :result
    if defined rpkt_failed (
      for /f "tokens=1* delims==" %%a in ('set rpkt_message') do echo %%~ff: %%b
    )
  )
)
shift
goto next
:done
del "%log%" 2>nul
if %failed% equ 1 pause
exit /b %failed%

:result
rem After a run of rpkt.exe: rpkt_failed and failed set when it ended with
rem any status but 0 (Ctrl-C's is below 0), and rpkt_message the log's
rem last line, the message without its progress marks. Names are only
rem ever in for variables (%%~ff), which cmd expands after it has parsed the
rem line, so that no per cent sign, exclamation mark, caret or ampersand
rem in a name is taken for its own.
if %errorlevel% equ 0 (
  set "rpkt_failed="
  exit /b 0
)
set rpkt_failed=1
set failed=1
set "rpkt_message="
for /f "usebackq tokens=* delims=*" %%m in ("%log%") do set "rpkt_message=%%m"
exit /b 0
