export const diagnostics = {
  'diagnostics.report': 'Informar',
  'diagnostics.title': 'Informe de diagnóstico',
  'diagnostics.intro':
    'Este informe ayuda al equipo de VOLDRANE a entender un problema. Las direcciones aparecen ocultas.',
  'diagnostics.comment': 'Describa lo que ha ocurrido (opcional)',
  'diagnostics.preview': 'Vista previa del registro',
  'diagnostics.loading': 'Leyendo el registro…',
  'diagnostics.empty': 'El registro está vacío.',
  'diagnostics.compose': 'Enviar a {address}',
  'diagnostics.save': 'Guardar',
  'diagnostics.close': 'Cerrar',
  'diagnostics.outcome.noAccount': 'Ningún buzón puede enviar este informe por ahora.',
  'diagnostics.outcome.saved': 'Informe guardado.',
  'diagnostics.outcome.sent': 'Informe listo para enviar.',
  'diagnostics.mailSubject': 'Informe de diagnóstico de VOLDRANE {version}',
  'diagnostics.mailBody': 'Se adjunta el registro de diagnóstico ({file}, versión {version}).',
};
