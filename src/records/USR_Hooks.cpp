// USR_Hooks.cpp - the records' hooks into the catalogue, the lessons and the game (see USR_Hooks.h).
#include "records/USR_Hooks.h"

namespace
{
// Plain pointers, set before main by the owners' installers: constant-initialised, so an
// installer running first finds them already null.
TCatalogueLookup s_Catalogue = nullptr;
IPilotTraining* (*s_TrainingReader)() = nullptr;
void (*s_PilotLoaded)() = nullptr;
}  // namespace

void SetModelCatalogue(TCatalogueLookup lookup) { s_Catalogue = lookup; }

bool FindCatalogueModel(int serial, TCatalogueModel* pModel)
{
    TCatalogueModel unused;
    return s_Catalogue && s_Catalogue(serial, pModel ? pModel : &unused);
}

const char* CatalogueModelName(int serial)
{
    TCatalogueModel model;
    return FindCatalogueModel(serial, &model) ? model.name : "";
}

void SetPilotTrainingReader(IPilotTraining* (*reader)()) { s_TrainingReader = reader; }

IPilotTraining* GetPilotTraining() { return s_TrainingReader ? s_TrainingReader() : nullptr; }

void SetPilotLoadedListener(void (*listener)()) { s_PilotLoaded = listener; }

void NotifyPilotLoaded()
{
    if (s_PilotLoaded)
        s_PilotLoaded();
}
