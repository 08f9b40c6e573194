@echo off
rem convert-to-folder.bat FOLDER OUTPUT: converts every .S44 file of FOLDER
rem into a WAV file of the same name in the folder OUTPUT, which is made
rem when it does not exist. A file whose WAV file is there already is left
rem alone, on a line "skipped: NAME". Each file that fails is named with
rem its message, and the errorlevel is then 1.
setlocal
set failed=0
set "log=%TEMP%\rpkt-%RANDOM%.txt"
if "%~2"=="" echo usage: convert-to-folder.bat FOLDER OUTPUT& exit /b 1
set "out=%~f2"
if not exist "%~1\" echo no such folder: %~1& exit /b 1
if not exist "%out%\" mkdir "%out%"
if not exist "%out%\" exit /b 1
pushd "%~1"
for %%f in (*.S44) do call :convert "%%f" "%out%\%%~nf.WAV" "%out%"
popd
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
