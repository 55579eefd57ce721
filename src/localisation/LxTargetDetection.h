// The aid that fills a translator's target list while a form is designed: it proposes the string
// properties of a form's objects that the candidate list names, and the texts of memos, grids, outlines,
// tree and list views, asking the designer about each one when told to.
#pragma once

#include "rtl/Object.h"

class TComponent;
class TLxTargetProperties;

// The named text of the design tool's settings key under HKEY_LOCAL_MACHINE; Default when the key or the
// value is missing.
AnsiString LmGetRegistryValue(const AnsiString& Name, const AnsiString& Default);

// Proposes the object's targets (dictionaries and translators have none). With Ask each proposal is put to
// the designer: Yes includes it, No excludes it, Cancel leaves it out; without, each is included.
void AddObjectTargets(TObject* Object, TLxTargetProperties& List, bool Ask);
// The host's targets and those of every component it owns; a failure is reported in an error message and
// leaves the list as far as it came.
void DetectTargets(TComponent* Host, TLxTargetProperties& List, bool Ask);
// A translator dropped on a form being designed: the design tool's "Detect" setting (2 when unset) detects
// the host's targets at once for 2, asks the designer first for 1, and does nothing otherwise.
void DetectNewTranslatorTargets(TComponent* Host, TLxTargetProperties& List);
// A component inserted into a form being designed: its targets, without asking; a failure is reported in an
// error message.
void AddInsertedComponentTargets(TComponent* Component, TLxTargetProperties& List);
