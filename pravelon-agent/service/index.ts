/** The PRAVELON agent service and its fetch scheduling: what the process and its HTTP API call. */

export * from './agent-service.ts';
export * from './clinical-validation.ts';
export * from './couplings.ts';
export * from './engines.ts';
export * from './rebuild.ts';
export * from './releve.ts';
export * from './releve-scheduler.ts';
export * from './repository.ts';
export * from './summaries.ts';
export * from './quarnel-coupling.ts';
export * from './fentrum-coupling.ts';
