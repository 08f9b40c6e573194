@echo off
rem convert-to-folder.bat FOLDER OUTPUT: converts every .S44 file of FOLDER
rem into a WAV file of the same name in the folder OUTPUT, which is made
rem when it does not exist. A file whose WAV file is there already is left
rem alone, on a line "skipped: NAME". Each file that fails is named with
rem its message, and the errorlevel is then 1. rpkt.exe is the one beside
rem this file, and is given OUTPUT as its output folder.
setlocal DisableDelayedExpansion
set failed=0
set "rpkt=%~dp0rpkt.exe"
set "log=%TEMP%\rpkt-%RANDOM%.txt"
if "%~2"=="" echo usage: convert-to-folder.bat FOLDER OUTPUT& exit /b 1
set "folder=%~1"
set "out=%~f2"
if not exist "%folder%\" goto no_folder
if not exist "%out%\" mkdir "%out%"
if not exist "%out%\" exit /b 1
pushd "%folder%"
for %%f in (*.S44) do (
  if exist "%out%\%%~nf.WAV" (
    echo skipped: %%f
  ) else (
    "%rpkt%" "%%f" "%out%\" > "%log%"
    call :result
    if defined rpkt_failed (
      for /f "tokens=1* delims==" %%a in ('set rpkt_message') do echo %%f: %%b
    )
  )
)
popd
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
