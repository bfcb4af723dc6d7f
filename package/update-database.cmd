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
move /y codes-new.mdb codes.mdb >nul
if errorlevel 1 goto not_replaced
echo База codes.mdb обновлена.
exit /b 0

:no_files
echo В папке нет файлов реестра: DEF-9xx.csv, ABC-3xx.csv, ABC-4xx.csv или ABC-8xx.csv.
echo База codes.mdb не изменена.
exit /b 1

:not_built
echo Новая база не построена, причина указана выше. База codes.mdb не изменена.
exit /b 1

:not_replaced
echo Не удалось заменить codes.mdb: закройте программу Kaldora и запустите команду снова.
echo Новая база сохранена в codes-new.mdb.
exit /b 1
