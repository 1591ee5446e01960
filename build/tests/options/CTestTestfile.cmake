# CMake generated Testfile for 
# Source directory: /work/main/tests/options
# Build directory: /work/main/build/tests/options
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
