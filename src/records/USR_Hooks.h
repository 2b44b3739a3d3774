// USR_Hooks.h - what the pilot records ask of the screens above them: the model catalogue (a
// model's names, picture and kind by its serial number), the lessons' training progress and a
// listener told of every loaded profile (the arcade game). Each owner installs its part; while
// one is missing the records go on without it: an unknown model, no lesson lines, nobody told.
#pragma once

#include "core/Str.h"

// A model of the catalogue as the records show it. The texts stay valid until the catalogue
// next rescans its folders.
struct TCatalogueModel
{
    int category = 0;            // 0 none, 1 helicopter, 2 fixed wing, 4 multirotor
    const char* name = "";       // the file name without ".MDL"
    const char* infoName = "";   // ARTISTIC_NAME ("" when the file gives none)
    const char* icon = "";       // the thumbnail picture ("" when none)
};

// Fills *pModel (may be null) for the model with this serial number; false when there is none.
typedef bool (*TCatalogueLookup)(int serial, TCatalogueModel* pModel);
// The model list installs its lookup; null takes it away.
void SetModelCatalogue(TCatalogueLookup lookup);
bool FindCatalogueModel(int serial, TCatalogueModel* pModel);
// The model's file name, "" when unknown.
const char* CatalogueModelName(int serial);

// The selected pilot's training progress, as the records use it.
class IPilotTraining
{
public:
    virtual ~IPilotTraining() = default;
    // Reads the pilot's lesson records again; unlocks, the suggestion and the texts follow.
    virtual void Refresh() = 0;
    // The certificate's lines of the completed programmes.
    virtual void BuildCertificateLines(CStr& out) = 0;
    virtual void Dump(CStr& out) const = 0;
};

// The lessons install the reader of the current progress; it may answer null.
void SetPilotTrainingReader(IPilotTraining* (*reader)());
IPilotTraining* GetPilotTraining();

// Called after every loaded profile (null: nobody); no record pointer survives a load.
void SetPilotLoadedListener(void (*listener)());
void NotifyPilotLoaded();
