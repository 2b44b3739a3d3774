#!/bin/sh
# Builds the lesson marks' generator beside its source (not part of the program's build).
set -e
here=$(dirname "$0")
g++ -std=c++17 -O1 -Wall -Wextra -o "$here/lessongen" "$here/lessongen.cpp" -losg -losgDB -lOpenThreads
