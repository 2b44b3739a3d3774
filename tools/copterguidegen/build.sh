#!/bin/sh
# Builds the copter lessons' guide generator beside its source (not part of the program's build).
set -e
here=$(dirname "$0")
g++ -std=c++17 -O1 -Wall -Wextra -o "$here/copterguidegen" "$here/copterguidegen.cpp" -losg -losgDB -lOpenThreads
