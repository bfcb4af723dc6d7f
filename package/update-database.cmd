@echo off
rem Строит codes.mdb заново из файлов реестра, сохранённых в эту папку, и заменяет им
rem старую базу, только если сборка удалась. Необязательный параметр: дата реестра ГГГГ-ММ-ДД.
setlocal enableextensions enabledelayedexpansion
cd /d "%~dp0"
set registry=
for %%f in (DEF-9xx*.csv ABC-3xx*.csv ABC-4xx*.csv ABC-8xx*.csv) do set registry=!registry! "%%f"
if not defined registry goto no_files
set dated=
if not "%~1"=="" set dated=--registry-date %~1
if exist codes-new.mdb del codes-new.mdb
kaldora-mkdb.exe --out codes-new.mdb %dated% --countries countries.csv --cities cities.csv %registry%
if errorlevel 1 goto not_built
rem Kaldora, открытая на старой базе, не даёт записать поверх неё, но даёт её переименовать.
if exist codes-old.mdb del codes-old.mdb
if exist codes.mdb move /y codes.mdb codes-old.mdb >nul
if errorlevel 1 goto not_replaced
move /y codes-new.mdb codes.mdb >nul
if errorlevel 1 goto put_back
if exist codes-old.mdb del codes-old.mdb
echo База codes.mdb обновлена.
exit /b 0

:no_files
echo В папке нет файлов реестра: DEF-9xx.csv, ABC-3xx.csv, ABC-4xx.csv или ABC-8xx.csv.
echo База codes.mdb не изменена.
exit /b 1

:not_built
echo Новая база не построена, причина указана выше. База codes.mdb не изменена.
exit /b 1

:put_back
if exist codes-old.mdb move /y codes-old.mdb codes.mdb >nul
:not_replaced
echo Не удалось заменить codes.mdb: закройте программу Kaldora и запустите команду снова.
echo Новая база сохранена в codes-new.mdb.
exit /b 1
