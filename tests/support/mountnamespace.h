#pragma once

#include <QString>

// A user and mount namespace of this process's own, entered while it has one
// thread only: from then on its mounts are its alone and go with it. Empty,
// or which step failed and why.
QString enterOwnMountNamespace();
