// Runs before the module: proves classic scripts from the local origin run.
window.classicRan = true;
