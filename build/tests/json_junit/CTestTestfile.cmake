# CMake generated Testfile for 
# Source directory: /work/main/tests/json_junit
# Build directory: /work/main/build/tests/json_junit
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
