# Run as a test in place of one whose tools are missing: fails with what to install.
message(FATAL_ERROR "FAIL: ${WHY}")
