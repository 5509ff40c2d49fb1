# The drive report's page pieces, embedded into korin-sim: its own template, script and
# style from sim/output/report/, and the chart library with its licence from node_modules (put
# there by scripts/install-dependencies from package-lock.json; the top CMakeLists.txt leaves
# korin-sim out where it is not). Each becomes a raw string literal in generated/report_assets.inc.
set(KORIN_REPORT_CHART ${KORIN_NODE_MODULES}/uplot)
include(${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake)
korin_embed_text(${CMAKE_BINARY_DIR}/generated/report_assets.inc
    page_template ${CMAKE_SOURCE_DIR}/sim/output/report/page.html
    page_script ${CMAKE_SOURCE_DIR}/sim/output/report/page.js
    page_style ${CMAKE_SOURCE_DIR}/sim/output/report/page.css
    chart_script ${KORIN_REPORT_CHART}/dist/uPlot.iife.min.js
    chart_style ${KORIN_REPORT_CHART}/dist/uPlot.min.css
    chart_licence ${KORIN_REPORT_CHART}/LICENSE)
