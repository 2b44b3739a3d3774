// V_ModelList.h - the shipped and the user's models by serial number, read from the headers of
// the model files (their MODEL_INFO block): what the pilot records need of the model-selection
// view to name the aircraft of a flight session and to sort it by kind.
//
// The list is read on first use from the model folder and then the output folder; a file
// without a serial number is left out, and of two files with one serial the first counts.
#pragma once

#include "core/Str.h"

struct TModelListEntry
{
    int serial = 0;
    CStr name;        // the file name without ".MDL", as SELECTED_MODEL names it
    CStr infoName;    // ARTISTIC_NAME of the model-info block
    CStr icon;        // THUMBNAIL_IMG_FILE: the picture in the textures folder
    int category = 0; // 0 none, 1 helicopter, 2 fixed wing, 4 multirotor
};

// The entry of a serial, or null.
const TModelListEntry* ModelListFindBySerial(int serial);
// Reads the list again at the next query (after a model was saved, and in tests).
void ModelListInvalidate();
// Reads one model file's header text into `out`; false without a serial number.
bool ModelListParseHeader(const char* text, const char* name, TModelListEntry& out);
