#pragma once
// The one place besides the start-up that knows every module: the island made the receiver of
// the features' requests, and each feature's registrations with it. The application, the demo and
// the view tests compose the island through it.

namespace velmorix {

/// Installs the island and lets every feature register what the island shows and keeps open for
/// it. Runs once; later calls do nothing.
void composeIsland();

} // namespace velmorix
