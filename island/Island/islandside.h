#pragma once
// The island answers the requests features make: installed once, before the features start.

namespace velmorix {

/// Makes the island model and controller the receivers of every island request, and keeps the
/// requests' view of the island (open, tab, clock) in step with the model.
void installIsland();

} // namespace velmorix
