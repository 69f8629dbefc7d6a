# The modules under src/ and the modules each one may use, the one place of
# the layering. A module may always include its own headers; beyond them only
# the headers of the modules listed here. Read by src/CMakeLists.txt (each
# module's library links exactly these) and by cmake/CheckLayers.cmake (the
# test that no source includes anything else).
#
# Every list is written out in full, not only the next layer down, so that
# what a module may use can be read off its own line.

# Bottom first.
set(TORNQUIL_MODULES base platform text stage wswin collect merge run)

set(TORNQUIL_MODULE_USES_base "")
set(TORNQUIL_MODULE_USES_platform base)
set(TORNQUIL_MODULE_USES_text platform base)
set(TORNQUIL_MODULE_USES_stage text platform base)
set(TORNQUIL_MODULE_USES_wswin text platform base)
set(TORNQUIL_MODULE_USES_collect stage text platform base)
set(TORNQUIL_MODULE_USES_merge collect stage wswin text platform base)
set(TORNQUIL_MODULE_USES_run merge collect stage wswin text platform base)
