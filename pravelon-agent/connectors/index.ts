/** PRAVELON connectors: the HESTRAMO, FENTRUM and QUARNEL clients, none of them on the critical path. */

export * from './config.ts';
export * from './fentrum.ts';
export * from './hestramo.ts';
export * from './http-call.ts';
export * from './quarnel.ts';
