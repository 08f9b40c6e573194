@echo off
rem drop-here.bat: drop files onto it in Explorer (or name them after it)
rem and each is converted into a WAV file beside it, as many at a time as
rem there are processors; one whose WAV file is there already is left
rem alone and counted as skipped. rpkt.exe prints each failure and the
rem summary; when any file failed the window waits for a key, and the
rem errorlevel is 1. rpkt.exe is the one beside this file.
"%~dp0rpkt.exe" %* "%~dp1\"
if errorlevel 1 pause& exit /b 1
