#!/bin/sh
# Builds the terrain generator's content generator beside its source (not part of the program's build).
set -e
here=$(dirname "$0")
g++ -std=c++17 -O2 -Wall -Wextra -o "$here/dbgsgen" "$here/dbgsgen.cpp" -losg -losgDB -lOpenThreads
