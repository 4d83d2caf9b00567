#pragma once

// Installs this operating system's implementations of the core's platform interfaces. Programs
// call it once at start-up, after the application object exists and before any backend is used.
void installPlatformServices();
