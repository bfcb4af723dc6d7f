# How the build runs its own command-line tools (kaldora-mkdb): as they are natively; in the
# Windows tree under Wine, with its display driver off, so no X server is started (a DISPLAY
# keeps wine-run from starting Xvfb) and waiting for Wine to end, so the tests that follow
# start in a quiet prefix. KALDORA_TOOL_DRIVE is put before an absolute path the tool reads:
# Wine's drive for the Linux root.
set(KALDORA_TOOL_RUN "")
set(KALDORA_TOOL_DRIVE "")
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KALDORA_TOOL_RUN ${CMAKE_COMMAND} -E env DISPLAY=:none WINEDLLOVERRIDES=winex11.drv=d
      KALDORA_WINE_WAIT=1 ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(KALDORA_TOOL_DRIVE "Z:")
endif()
