#include "notesstore.h"

using namespace Qt::StringLiterals;

namespace velmorix {

void NotesStore::saveNow() const { saveJSON(m_notes, u"notes"_s); }

} // namespace velmorix
