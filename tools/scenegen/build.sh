#!/bin/sh
# Builds the scene content generator beside its source (not part of the program's build).
set -e
here=$(dirname "$0")
g++ -std=c++17 -O1 -Wall -Wextra -o "$here/scenegen" "$here/scenegen.cpp" -losg -losgDB -losgSim -lOpenThreads
