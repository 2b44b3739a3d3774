#!/bin/sh
# Builds the game content generator beside its source (not part of the program's build).
set -e
here=$(dirname "$0")
g++ -std=c++17 -O2 -Wall -Wextra -o "$here/gamegen" "$here/gamegen.cpp" -losg -losgDB -losgSim -lOpenThreads
