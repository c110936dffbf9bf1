#pragma once

// What the processor offers, asked once. Both are false on other architectures.
bool CpuHasSse2();
bool CpuHasAvx2();
