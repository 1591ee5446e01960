# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("service")
subdirs("panic")
subdirs("platform")
subdirs("options")
subdirs("run")
subdirs("format")
subdirs("terminal")
subdirs("json_junit")
subdirs("suite")
