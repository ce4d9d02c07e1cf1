#pragma once

// The processors this process may run on: its affinity (a job pinned to
// three cores gets 3), at least 1.
unsigned UsableProcessorCount();
