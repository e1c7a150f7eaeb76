// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The passphrase a run seals or opens with lives with the jobs both front ends run.
#include "jobs/Sealing.h"
