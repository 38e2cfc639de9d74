#include "organiser/notesstore.h"

namespace velmorix {

void NotesStore::saveNow() const {}

} // namespace velmorix
