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
    if errorlevel 1 (
      set failed=1
      call :message
      for /f "tokens=1* delims==" %%a in ('set rpkt_message') do echo %%f: %%b
    )
  )
)
popd
del "%log%" 2>nul
exit /b %failed%

:no_folder
for %%d in ("%folder%") do echo no such folder: %%~d
exit /b 1

:message
rem The log's last line, rpkt.exe's message without its progress marks, in
rem rpkt_message. Names are only ever in for variables (%%f), which cmd
rem expands after it has parsed the line, so that no per cent sign,
rem exclamation mark, caret or ampersand in a name is taken for its own.
set "rpkt_message="
for /f "usebackq tokens=* delims=*" %%m in ("%log%") do set "rpkt_message=%%m"
exit /b 0
