@echo off
rem convert-folder.bat [FOLDER]: converts every .S44 file of FOLDER (the
rem current folder when none is named) into a WAV file beside it. A file
rem whose WAV file is there already is left alone, on a line
rem "skipped: NAME". Each file that fails is named with its message, and
rem the errorlevel is then 1. rpkt.exe is the one beside this file.
setlocal DisableDelayedExpansion
set failed=0
set "rpkt=%~dp0rpkt.exe"
set "log=%TEMP%\rpkt-%RANDOM%.txt"
set "folder=%~1"
if defined folder if not exist "%folder%\" goto no_folder
if defined folder pushd "%folder%"
for %%f in (*.S44) do (
  if exist "%%~nf.WAV" (
    echo skipped: %%f
  ) else (
    "%rpkt%" "%%f" > "%log%"
    call :result
    if defined rpkt_failed (
      for /f "tokens=1* delims==" %%a in ('set rpkt_message') do echo %%f: %%b
    )
  )
)
if defined folder popd
del "%log%" 2>nul
exit /b %failed%

:no_folder
echo no such folder: "%folder%"
exit /b 1

:result
rem After a run of rpkt.exe: rpkt_failed and failed set when it ended with
rem any status but 0 (Ctrl-C's is below 0), and rpkt_message the log's
rem last line, the message without its progress marks. Names are only
rem ever in for variables (%%f), which cmd expands after it has parsed the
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
