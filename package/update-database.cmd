@echo off
rem Строит codes.mdb заново из файлов реестра, сохранённых в эту папку, и заменяет им
rem старую базу, только если сборка удалась. Зоны, для которых нет файла, переносятся
rem из старой базы. Необязательный параметр: дата реестра ГГГГ-ММ-ДД (без него каждый
rem файл датируется днём своего изменения).
setlocal enableextensions enabledelayedexpansion
cd /d "%~dp0"
rem Запущенная двойным щелчком (cmd /c "путь"), команда ждёт клавишу, чтобы окно не закрылось.
set pause_at_end=
rem Wine and some shells leave cmdcmdline unset: no double-click to tell then.
if not defined cmdcmdline goto started
set "command_line=%cmdcmdline:"=%"
if /i not "%command_line:/c =%"=="%command_line%" set pause_at_end=1
:started
set registry=
for %%f in (DEF-9xx*.csv ABC-3xx*.csv ABC-4xx*.csv ABC-8xx*.csv) do set registry=!registry! "%%f"
if not defined registry goto no_files
set dated=
if not "%~1"=="" set dated=--registry-date %~1
set keep=
if exist codes.mdb set keep=--keep-zones-from codes.mdb
if exist codes-new.mdb del codes-new.mdb
kaldora-mkdb.exe --out codes-new.mdb %dated% --countries countries.csv --cities cities.csv %keep% %registry%
if errorlevel 1 goto not_built
if not exist codes.mdb goto move_in
rem Запущенная программа держит codes.mdb открытой: такую базу нельзя перезаписать,
rem но можно переименовать. Старая база уходит в сторону, новая встаёт на её место,
rem а старая удаляется (у программы она исчезнет, когда та прочтёт новую).
set old=codes-old.mdb
if exist !old! del !old! 2>nul
if exist !old! set old=codes-old-%random%.mdb
move codes.mdb !old! >nul
if errorlevel 1 goto not_replaced
move codes-new.mdb codes.mdb >nul
if errorlevel 1 (
  move !old! codes.mdb >nul
  goto not_replaced
)
del !old! 2>nul
goto replaced
:move_in
move codes-new.mdb codes.mdb >nul
if errorlevel 1 goto not_replaced
:replaced
echo База codes.mdb обновлена.
set status=0
goto finish

:no_files
echo В папке нет файлов реестра: DEF-9xx.csv, ABC-3xx.csv, ABC-4xx.csv или ABC-8xx.csv.
echo База codes.mdb не изменена.
set status=1
goto finish

:not_built
echo Новая база не построена, причина указана выше. База codes.mdb не изменена.
set status=1
goto finish

:not_replaced
echo Не удалось заменить codes.mdb: закройте программу Kaldora и запустите команду снова.
echo Новая база сохранена в codes-new.mdb.
set status=1

:finish
if defined pause_at_end (
  echo.
  echo Нажмите любую клавишу, чтобы закрыть окно.
  pause >nul
)
exit /b %status%
