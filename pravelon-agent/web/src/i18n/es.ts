/** Spanish. */

import type { Pack } from './pack.ts';

export const es: Pack = {
  boot: {
    agentUnreachable: 'Agente inaccesible: {message}',
    loadFailed: 'No se ha podido cargar esta vista: {message}',
  },
  auth: {
    title: 'Se requiere iniciar sesión',
    body: 'PRAVELON condensa su correspondencia: inicie sesión con su identidad Zortak para continuar.',
    button: 'Iniciar sesión con Zortak',
    noAccount: '¿Todavía no tiene cuenta?',
    registerLink: 'Crear una cuenta Zortak',
    workstation:
      'Abra PRAVELON desde el correo de este equipo: esta página solo se abre mediante su enlace.',
    framed:
      'El inicio de sesión se hace en una pestaña de PRAVELON abierta aparte, no en el correo: abra http://127.0.0.1:7845 en su navegador, inicie sesión y vuelva aquí.',
  },
  accountAdd: {
    failedTitle: 'No se ha podido añadir el buzón',
    title: 'Añadir su buzón de correo',
    repairTitle: 'Corregir los datos de acceso de {address}',
    body: 'PRAVELON recoge el buzón en este equipo y no envía nada: ni respuestas ni mensajes. Los datos de acceso permanecen en este dispositivo.',
    operatorLabel: 'Tipo de buzón',
    operatorStandard: 'Buzón de correo estándar',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Dirección',
    passwordLabel: 'Contraseña de aplicación',
    passwordHint:
      'Se crea en la configuración de seguridad de su correo; no es necesariamente su contraseña habitual.',
    tokenLabel: 'Token de Pro Santé Connect',
    tokenHint: 'Se obtiene al conectarse con la tarjeta CPS o e-CPS.',
    advanced: 'Configuración avanzada',
    hostLabel: 'Servidor IMAP',
    hostPlaceholder: 'detectado automáticamente',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Puerto',
    secureLabel: 'Cifrado',
    secureAuto: 'Automático',
    secureYes: 'Sí (TLS)',
    secureNo: 'No (STARTTLS)',
    mailboxLabel: 'Carpeta',
    submit: 'Probar y conectar',
    cancel: 'Cancelar',
  },
  nav: {
    switchAccount: 'Cambiar de cuenta (actual: {address})',
    resizeSidebar: 'Cambiar el tamaño de la columna de carpetas',
    resizeList: 'Cambiar el tamaño de la lista',
    settings: 'Configuración',
    settingsUndeclared: 'Configuración — estado de la instalación nunca declarado',
    publisher: 'Publicado por CALWEND',
    noAccount: 'ninguna cuenta',
    skipToContent: 'Ir al contenido',
    unreadCount: { one: '{n} no leído', other: '{n} no leídos' },
  },
  privacy: {
    localLabel: 'Tratamiento local',
    localNote: 'Ningún dato sale de este dispositivo.',
    unencryptedLabel: 'Almacén sin cifrar',
    unencryptedNote: 'Los mensajes recogidos se conservan en este equipo sin cifrado del almacén.',
  },
  releve: {
    pending: 'Primera recogida en curso…',
    lastAt: 'Correo recogido a las {time}',
    failed: 'La recogida del correo está fallando',
    failedNote: 'La revisión solo muestra lo que ya se había recogido.',
    staleNote:
      'Ninguna recogida ha terminado todavía: la revisión solo muestra lo que ya está en el almacén.',
    since: 'Desde el {date}',
    lastGood: 'Última recogida correcta: {date}',
    neverGood: 'Ninguna recogida ha terminado todavía',
    serverAnswer: 'Respuesta del servidor: {detail}',
    repair: 'Corregir los datos de acceso',
    problem: {
      auth: {
        title: 'El servidor ha rechazado los datos de acceso',
        action:
          'Es posible que la contraseña de aplicación haya caducado o se haya revocado: introduzca una nueva.',
      },
      tls: {
        title: 'No se puede establecer una conexión segura',
        action:
          'No se acepta el certificado o el cifrado del servidor: compruebe el servidor y el puerto.',
      },
      quota: {
        title: 'El proveedor limita las conexiones',
        action:
          'Demasiadas conexiones o cuota alcanzada: la próxima recogida volverá a intentarlo por sí sola.',
      },
      mailbox: {
        title: 'Carpeta no encontrada en el servidor',
        action:
          'La carpeta recogida no existe o ya no existe: compruebe su nombre en la configuración avanzada.',
      },
      network: {
        title: 'Servidor de correo inaccesible',
        action:
          'Compruebe la conexión del equipo a Internet; la próxima recogida volverá a intentarlo.',
      },
      unknown: {
        title: 'La recogida ha fallado',
        action: 'No se ha podido identificar la causa; la próxima recogida volverá a intentarlo.',
      },
      'never-provisioned': {
        title: 'Ningún buzón transmitido',
        action: 'Abra Voldrane para que transmita los buzones a PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Esperando al correo',
        action: 'Voldrane transmite el buzón al iniciarse; ábralo si la espera se prolonga.',
      },
      misconfigured: {
        title: 'Recogida mal configurada',
        action: 'La configuración del buzón es ilegible o está incompleta: corríjala.',
      },
      disabled: {
        title: 'Recogida desactivada',
        action: 'La recogida automática está desactivada en esta instalación.',
      },
      stale: {
        title: 'Ninguna recogida reciente',
        action:
          'La recogida lleva mucho tiempo sin funcionar y sin indicar errores: reinicie PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agente inaccesible',
        action:
          'El motor de PRAVELON no responde; esta página se reanudará por sí sola cuando vuelva.',
      },
    },
  },
  search: {
    placeholder: 'Buscar',
    resultsStatus: { one: '{n} resultado.', other: '{n} resultados.' },
  },
  tabs: {
    review: 'Revisión',
    messages: 'Mensajes',
    threads: 'Hilos',
    digests: 'Resúmenes',
    report: 'Informe',
    validation: 'Validación',
    pendingCount: '{n} pendientes',
  },
  errors: {
    delai:
      'Pravelon tarda demasiado en responder: el buzón es voluminoso y el cálculo no ha podido terminar. Espere un momento y vuelva a intentarlo; no se ha perdido nada.',
    'agent-arrete':
      'El motor de Pravelon ya no responde: se ha detenido o se está reiniciando. Cierre y vuelva a abrir Pravelon desde Voldrane; si persiste, salga de Voldrane y vuelva a iniciarlo.',
    'session-expiree':
      'Su sesión ha caducado. Vuelva a iniciar sesión para continuar: no se ha modificado nada.',
    'acces-revoque':
      'El administrador de la consulta ha retirado su acceso a Pravelon. Póngase en contacto con él si cree que se trata de un error.',
    'acces-refuse':
      'Esta acción no está autorizada para su cuenta o su función (por ejemplo, la secretaría no tiene acceso al contenido clínico).',
    version:
      'Pravelon y su motor no tienen la misma versión. Cierre y vuelva a abrir Pravelon; si persiste, actualice Voldrane (Configuración › Actualizaciones).',
    'compte-inconnu':
      'Este buzón no es (o ya no es) conocido por Pravelon: es posible que se haya retirado. En Voldrane, vuelva a abrir Pravelon para que se le transmita de nuevo; si no, vuelva a añadirlo («Añadir su buzón de correo»).',
    introuvable:
      'Este elemento ya no existe: se ha eliminado, movido o ya se ha tratado desde que se mostró. Vuelva a cargar la vista.',
    'saisie-incomplete':
      'Falta un dato para realizar esta acción (selección, dirección, nombre o firma). Complételo y vuelva a empezar.',
    'trop-volumineux':
      'La solicitud es demasiado voluminosa (demasiados elementos seleccionados o texto demasiado largo). Reduzca la selección y vuelva a empezar.',
    'garde-fou':
      'Pravelon ha descartado este resultado: un valor no aparecía literalmente en el mensaje original. Por seguridad, la entrada se mantiene en su versión original, sin nada inventado.',
    'assistance-indisponible':
      'La asistencia de IA no ha podido responder (servicio no disponible o respuesta inutilizable). La entrada se mantiene en su versión original, sin IA; vuelva a intentarlo más tarde.',
    'base-occupee':
      'La base de datos de Pravelon está ocupada (hay una recogida de correo en curso). Vuelva a intentarlo en unos segundos.',
    disque:
      'Pravelon ya no puede escribir en el disco (disco lleno o permisos insuficientes). Libere espacio y vuelva a intentarlo.',
    'reference-manquante':
      'Un elemento vinculado ya no existe (buzón o profesional eliminado entretanto). Vuelva a cargar Pravelon y empiece de nuevo.',
    'deja-en-cours':
      'Esta operación ya está en curso. Espere a que termine antes de volver a lanzarla.',
    'deja-decide':
      'Esta entrada ya se ha tratado. Vuelva a abrirla primero si desea cambiar la decisión.',
    'identite-non-verifiee':
      'La identidad del paciente no está verificada por el teleservicio INSi: no se ha transmitido nada. Verifique la identidad y vuelva a empezar.',
    'source-modifiee':
      'El mensaje original ha cambiado desde que se mostró: el informe ya no corresponde. Vuelva a cargar la vista y compruébelo antes de confirmar.',
    'document-invalide':
      'El documento que se va a transmitir está incompleto (falta un dato obligatorio). No se ha enviado nada; complete la historia y vuelva a empezar.',
    'politique-sortie':
      'La política de seguridad de la instalación prohíbe enviar estos datos a este servicio. No ha salido nada del equipo.',
    'segur-non-configure':
      'La transmisión de informes aún no está configurada en esta instalación (emisor no declarado). Póngase en contacto con su soporte.',
    'voie-indisponible':
      'La vía de transmisión elegida no está disponible. No se ha enviado nada; vuelva a intentarlo más tarde o póngase en contacto con su soporte.',
    'adresse-illisible':
      'Pravelon no encuentra el servidor de esta dirección. Compruebe la dirección o indique manualmente el servidor de correo.',
    'mailiz-psc':
      'Un buzón Mailiz se abre mediante Pro Santé Connect (tarjeta CPS o e-CPS), no con contraseña. Vuelva a conectarse mediante Pro Santé Connect.',
    'mot-de-passe-requis':
      'Se necesitan tanto la dirección como la contraseña de aplicación del buzón.',
    'non-supporte': 'Esta acción no está disponible en esta instalación.',
    'connexion-boite': 'La conexión con el buzón ha fallado. El detalle se indica a continuación.',
    inconnu:
      'Se ha producido un error inesperado. Vuelva a intentarlo; si se repite, su detalle queda anotado en el registro de diagnóstico enviado al soporte.',
  },
  common: {
    close: 'Cerrar',
    none: 'ninguno',
    networkError: 'Agente inaccesible. Compruebe la conexión y vuelva a intentarlo.',
    working: 'Trabajando…',
    busyTask: 'Operación en curso',
    noticeClose: 'Cerrar la notificación',
    requestError: 'La solicitud ha fallado.',
    timeout: 'No hay respuesta a tiempo.',
    unknownAccount: 'Cuenta desconocida.',
    notFound: 'Elemento no encontrado: es posible que se haya eliminado o movido.',
    unknownUser: 'usuario no identificado',
  },
  empty: {
    noAccount: 'Ninguna cuenta. Lance primero una recogida.',
    noResults: 'Ningún resultado.',
    selectEntry: 'Elija una entrada a la izquierda para leerla.',
    nothingToReview: 'Nada que revisar.',
    noThreads: 'Ningún hilo.',
    nothingToValidate: 'Nada que validar.',
    noMessages: 'No hay mensajes en esta carpeta.',
    loading: 'Cargando…',
    noDigests: 'Todavía no hay resúmenes.',
  },
  review: {
    mailboxes: 'Buzones de la revisión',
    accountsLegend: 'Buzones de la revisión',
    excludedByGuard: {
      one: '{n} entrada descartada por el control de anclaje: un valor no aparecía en el mensaje.',
      other:
        '{n} entradas descartadas por el control de anclaje: un valor no aparecía en el mensaje.',
    },
    upToDateTitle: 'Todo está tenido en cuenta.',
    upToDateNote: 'Los mensajes nuevos aparecerán aquí en la próxima recogida.',
    since: 'Desde su última visita, el {date}.',
    countWithNew: { one: '{n} mensaje{extra}', other: '{n} mensajes{extra}' },
    patients: 'Pacientes: {names}',
    newSuffix: { one: ' · {n} nuevo', other: ' · {n} nuevos' },
  },
  decisions: {
    acknowledged: {
      label: 'Tenido en cuenta',
      hint: 'Lo ha leído; la entrada vuelve si llega un mensaje nuevo.',
    },
    kept: { label: 'Conservar', hint: 'La entrada permanece en la revisión.' },
    archived: { label: 'Archivar', hint: 'Sacar la entrada de la revisión y guardarla.' },
    deleted: {
      label: 'Eliminar',
      hint: 'Retirar la entrada de la revisión definitivamente.',
      confirm: 'Confirmar: retirar definitivamente',
    },
    validatedOn: 'Validado el {date}',
    reopenedTail: { one: ' — reabierto por {n} mensaje', other: ' — reabierto por {n} mensajes' },
    unchangedTail: ' — nada nuevo desde entonces',
  },
  attentionReasons: {
    'to-verify': { one: '{n} punto por verificar', other: '{n} puntos por verificar' },
    decisive: { one: '{n} elemento decisivo', other: '{n} elementos decisivos' },
    actionable: 'por tratar',
    unresolved: 'historia no identificada',
    fresh: { one: '{n} nuevo', other: '{n} nuevos' },
    omitted: { one: '{n} punto plegado', other: '{n} puntos plegados' },
    volume: { one: '{n} mensaje', other: '{n} mensajes' },
  },
  digest: {
    noneForSender: 'Todavía no hay ningún resumen de {address}.',
    synthesisTitle: 'Síntesis',
    extractive: 'extracción literal',
    assisted: 'condensación asistida',
    extractiveNote: 'Cada punto se toma literalmente del mensaje citado.',
    noFacts: 'No se ha identificado ningún elemento factual.',
    omitted: { one: '{n} punto no mostrado', other: '{n} puntos no mostrados' },
    toVerifyHead: 'Por verificar — mensaje de origen',
    toVerifyMore: 'Mostrar los otros {n} puntos por verificar',
    relatedHead: 'Documentos relacionados',
    relatedTab: 'Documentos relacionados',
    relatedNone: 'Ningún documento Fentrum para esta historia clínica.',
    dock: {
      label: 'Panel lateral',
      side: 'Cambiar de lado',
      min: 'Minimizar',
      max: 'Maximizar',
    },
    sourcesHead: 'Fuentes',
    citation: 'Abrir la fuente {n}',
    patientUnknown: 'Paciente no nombrado en el documento',
    translate: 'Traducir a {language}',
    translating: 'Traduciendo en este equipo… (la primera vez se descarga el modelo del idioma)',
    machineTranslation:
      'Traducción automática hecha en este equipo; el texto original es el que da fe:',
    translateFailed:
      'No se ha podido hacer la traducción en este equipo. Vuelva a intentarlo; el texto original sigue mostrándose.',
    machineTranslationHestramo:
      'Traducción automática de Hestramo; el texto original es el que da fe:',
  },
  message: {
    openInHostMissing:
      'Este mensaje no está en la página mostrada del correo: es posible que se haya movido.',
    unread: 'no leído',
    withAttachments: 'adjunto',
    noSubject: '(sin asunto)',
    open: 'Abrir',
    follow: 'Seguimiento',
    unfollow: 'Quitar el seguimiento',
    markUnread: 'Marcar como no leído',
    openInHost: 'Abrir en el correo',
    moveTo: 'Mover a…',
    delete: 'Eliminar',
    hostNotFound: 'El correo no ha encontrado este mensaje.',
    hostFailed: 'El correo no ha podido realizar esta acción.',
    backToDigest: 'Volver al resumen',
    actions: 'Acciones sobre el mensaje',
    attachmentsHead: 'Adjuntos',
    unreadableAttachment: 'ilegible sin OCR, nunca se resume',
  },
  reviewReasons: {
    'insi-unavailable': 'Teleservicio INSi no disponible',
    'insi-not-found': 'INSi no ha encontrado ninguna identidad',
    'insi-ambiguous': 'Varias identidades posibles según INSi',
    'insi-not-confirmed': 'Identidad no confirmada por INSi',
    'matricule-conflict': 'Número de identificación distinto del de INSi',
    'traits-mismatch': 'Rasgos de identidad discordantes',
    'traits-insufficient': 'Rasgos de identidad insuficientes',
    'entity-unclear': 'Historia clínica incierta',
    'ocr-evidence': 'Contenido leído por OCR',
    'multiple-hprim-attachments': 'Varios archivos HPRIM en el mensaje',
    'ins-recu': 'INS leído en un documento recibido',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'El número de identificación citado en el informe no es el de la identidad devuelta por INSi.',
    traitsMismatch: 'Discordancia en: {fields}.',
    usedNameOnly: 'El informe solo indica el nombre de uso, comparado con el nombre de nacimiento.',
    birthDateImpossible: 'La fecha de nacimiento del informe no existe en el calendario.',
    traitsInsufficient: 'Rasgos comparados: {fields}; no bastan para una concordancia sólida.',
    entityAmbiguous: 'Varias historias posibles: {candidates}.',
    entityNone: 'No se ha reconocido ninguna historia clínica en el mensaje.',
    ocrEvidence:
      'Una parte del contenido procede de una lectura OCR: revísela en el documento de origen.',
    multipleHprimAttachments:
      'El mensaje contiene varios archivos HPRIM: un envío de laboratorio puede agrupar a varios pacientes.',
    insRecu:
      'El INS procede de un documento adjunto a un correo cuyo remitente no está autenticado: solo su confirmación genera un documento.',
  },
  traitLabels: {
    nom: 'apellidos',
    prénom: 'nombre',
    'date de naissance': 'fecha de nacimiento',
    sexe: 'sexo',
  },
  validationQueue: {
    chainNote:
      'No hay ningún teleservicio INSi conectado en esta instalación: ningún informe se clasifica automáticamente y ninguna entrada puede confirmarse.',
    pending: '{n} pendientes',
    settledSuffix: { one: ' · {n} tratado', other: ' · {n} tratados' },
    scanButton: 'Examinar los mensajes',
    unknownPatient: 'Paciente no identificado',
    confirmedOn: 'Confirmado el {date}',
    rejectedOn: 'Descartado el {date}',
    emptyTitle: 'Nada que validar.',
    emptyNote: 'Los informes cuyo paciente no es seguro esperarán aquí su decisión.',
    scanToast: 'Mensajes examinados: {scanned} — en cola: {queued}.',
  },
  validation: {
    question: '¿A qué paciente asociar «{title}»?',
    claimedHead: 'Lo que dice el informe',
    claimedName: 'Nombre: {value}',
    claimedBirthDate: 'Fecha de nacimiento: {value}',
    claimedMatricule: 'Matrícula: {value}',
    claimedEmpty: 'El informe no nombra al paciente.',
    claimedFootnote: 'Una afirmación, nunca una identidad.',
    verifiedHead: 'Lo que devuelve el teleservicio',
    verifiedLine: '{names}, nacido/a el {birthDate}, sexo {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verificado el {date} por {service}',
    unverifiedNote: 'No se ha verificado ninguna identidad para este informe.',
    candidatesHead: 'Identidades citadas',
    contentHead: 'Contenido',
    contentOcr: 'Leído por OCR',
    contentVerbatim: 'Texto del informe',
    noFindings: 'Ningún resultado numérico.',
    valuesNote: 'Valores copiados tal cual',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Recibido el {date} de {sender}',
    sourceHprim: 'Archivo HPRIM',
    sourceAttachment: 'Archivo adjunto',
    sourceBody: 'Cuerpo del mensaje',
    viewSource: 'Ver el mensaje de origen',
    pendingNote: 'Pendiente de su decisión.',
    confirmedBy: 'Confirmado por {by} el {date}',
    confirmedDocTail: ' — documento {id}',
    rejectedBy: 'Descartado por {by} el {date}',
    rejectedNoteTail: ' — «{note}»',
    reopen: 'Reabrir',
    confidentialityLabel: 'Confidencialidad del documento',
    confidentialityPlaceholder: 'Elegir…',
    confidentialityN: 'Normal',
    confidentialityR: 'Restringida',
    confidentialityV: 'Muy restringida',
    confidentialityRequiredNote: 'Elija una confidencialidad para confirmar.',
    confirmButton: 'Sí, es {name}',
    rejectButton: 'No es para esta historia clínica',
    rejectNoteLabel: 'Motivo (opcional)',
    cannotConfirmNote:
      'Sin una identidad verificada por INSi, esta entrada no puede confirmarse: descártela o déjela pendiente.',
    reopenedToast: 'Entrada reabierta.',
    deliveredToast: 'Documento depositado en el buzón MSSanté.',
    producedToast: 'Documento generado — ningún transporte conectado, no se ha enviado nada.',
    dismissedToast: 'Informe descartado. No se ha enviado nada ni se ha borrado nada.',
  },
  settings: {
    learnedHead: 'Lo que ha aprendido la clasificación',
    learnedNone: 'Todavía no hay reglas de clasificación: sus correcciones de tipo las crean.',
    ruleScope: {
      message: 'para el mensaje',
      sender: 'para el remitente',
      domain: 'para el dominio',
    },
    ruleSource: {
      user: 'corregido por usted',
      learned: 'aprendido de sus correcciones',
    },
    forget: 'Olvidar',
    forgotten: 'Regla olvidada.',
    practitionersHead: 'Profesionales de la consulta',
    practitionersNone: 'Ningún profesional declarado.',
    practitionerLabel: 'Declarar un profesional',
    practitionerAdd: 'Declarar',
    practitionerAdded: 'Profesional declarado: {name}.',
    workstationsHead: 'Puestos de la consulta',
    workstationsNone: 'Ningún puesto emparejado.',
    validUntil: 'válido hasta el {date}',
    noExpiry: 'sin vencimiento',
    revoke: 'Revocar',
    revoked: 'Puesto revocado: {name}.',
    revokeFailed: 'No se ha podido revocar el puesto {name}.',
    installationHead: 'Esta instalación',
    storeEncrypted: 'Almacén cifrado en este equipo.',
    storeUnencrypted:
      'Almacén sin cifrar: los mensajes recogidos se conservan sin cifrar en este equipo.',
    noPractitioner: 'ningún profesional asociado',
    title: 'Configuración',
    close: 'Cerrar',
    declarationsHead: 'Declaraciones',
    declarationsNote: 'Son vinculantes.',
    declaredOn: 'Declarado el {date}.',
    neverDeclared: 'Nunca declarado: se aplica el valor predeterminado.',
    clientStatus: 'Estado de la instalación',
    status: { standard: 'Estándar', sensitive: 'Sensible', isolated: 'Aislada' },
    domainSante: 'Vocabulario médico',
    summaryConsent: 'Resumen redactado por el motor',
    preferencesHead: 'Preferencias',
    groupByLabel: 'Agrupación',
    groupBy: { entity: 'Por historia', sender: 'Por remitente', thread: 'Por hilo' },
    maxPoints: 'Puntos por resumen',
    language: 'Idioma de visualización',
    themeLabel: 'Apariencia',
    theme: { auto: 'Sistema', light: 'Claro', dark: 'Oscuro' },
    erasureHead: 'Derecho de supresión',
    erasureNote:
      'Escriba la dirección del buzón para borrar todo lo que PRAVELON conserva de él en este equipo.',
    eraseLabel: 'Dirección que se borrará: {address}',
    erase: 'Borrar este buzón',
    erased: { one: '{n} elemento borrado.', other: '{n} elementos borrados.' },
  },
  help: {
    title: 'Ayuda y atajos',
    unknown: 'No hay ayuda para esta vista.',
    ask: {
      label: 'Hacer una pregunta',
      placeholder: 'Por ejemplo: ¿por qué falla la recogida?',
      button: 'Preguntar',
      unknown: 'No lo sé: esta pregunta no corresponde a ninguna ayuda escrita.',
      stateUnknown: 'El agente todavía no ha informado del estado de la recogida.',
      groundingQuestion: 'Pregunta del usuario: {question}',
      degraded: 'Hestramo no está disponible: respuesta local, sin IA.',
      aiCredit: 'Respuesta generada por {provider} (IA).',
      commandPrompt: '¿Hacer: {title}?',
      commandDo: 'Hacerlo',
      commandCancel: 'Cancelar',
      commandDone: 'Hecho.',
      commandFailed: 'La acción ha fallado. Inténtelo de nuevo.',
      thinking: {
        1: 'Leo su pregunta…',
        2: 'Reúno la ayuda escrita…',
        3: 'Estoy pensando…',
        4: 'Preparo la respuesta…',
        5: 'Casi listo…',
        6: 'Un momento más…',
      },
      keywords: {
        state: 'recogida|recoger|correo llega|sincroniz|conexion',
        review: 'revision|tenido en cuenta|revisar|nuevo',
        messages: 'mensaje|carpeta|buzon|no leido',
        threads: 'hilo|conversacion|intercambio',
        digests: 'digest|resumen|sintesis|condens',
        report: 'informe|solo lectura',
        validation: 'validacion|validar|paciente|informe clinico',
        settings: 'configuracion|ajuste|idioma|tema|apariencia|borrado|declaracion',
      },
    },
    view: {
      review:
        'La revisión reúne lo que ha llegado desde su última visita, lo más urgente primero. «Tenido en cuenta» aparta una entrada hasta el próximo mensaje.',
      messages:
        'Los mensajes de la carpeta elegida, del más reciente al más antiguo. PRAVELON lee y resume; no envía nada.',
      threads: 'Los hilos agrupan los mensajes de una misma conversación.',
      digests:
        'Cada resumen reproduce palabra por palabra los puntos de los mensajes que cita; cada punto remite a su fuente.',
      report:
        'El informe muestra la revisión en solo lectura: ninguna decisión, y el intervalo desde la última visita sigue abierto.',
      validation:
        'Los informes cuyo paciente no es seguro esperan aquí su decisión. Usted confirma el paciente; no se envía nada sin su clic.',
      settings:
        'La configuración contiene las declaraciones de la instalación, sus preferencias de visualización y el derecho de supresión.',
    },
    state: {
      noAccount: 'Todavía no se recoge ningún buzón en este equipo.',
      releveOk: 'La última recogida se realizó correctamente a las {time}.',
      relevePending: 'La primera recogida está en curso.',
      releveFailed:
        'La recogida del correo falla: consulte el detalle al pie de la columna izquierda.',
    },
  },
  kind: {
    label: 'Tipo de mensaje',
    correctedByUser: 'usted lo ha corregido',
    learnedFromSender: 'deducido de sus correcciones para este remitente',
    fromQuote: 'según «{quote}»',
    fromSubject: 'según el asunto',
    undecidable: 'ningún indicio permite decidir — no deducido',
    suggested: 'Hestramo propone: {kind}',
    apply: 'Hacerlo',
    ignore: 'Ignorar',
    fixPlaceholder: 'Corregir el tipo…',
    applyToSender: 'y para todo este remitente',
    correctedToast: 'Tipo corregido: {kind}.',
  },
  kindLabels: {
    code: 'Código',
    relance: 'Recordatorio',
    facture: 'Factura',
    paiement: 'Pago',
    livraison: 'Entrega',
    'rendez-vous': 'Cita',
    resultat: 'Resultado',
    ordonnance: 'Receta',
    administratif: 'Administrativo',
    publicite: 'Publicidad',
    notification: 'Notificación',
    inconnu: 'Tipo desconocido',
  },
  quarnel: {
    analyse: 'Analizar con Quarnel',
    aucunSignal: 'Ninguna señal detectada',
    suspect: 'Sospechoso',
    arnaqueProbable: 'Estafa probable',
    indisponible: 'Análisis no disponible — esto no significa que el mensaje sea seguro',
    refuse: 'La política de esta cuenta prohíbe enviar este mensaje a Quarnel.',
    enCours: 'Análisis en curso…',
    engine: 'motor {version}',
    gaps: { one: '{n} comprobación no evaluada', other: '{n} comprobaciones no evaluadas' },
  },
  shortcuts: {
    title: 'Atajos de teclado',
    search: '/: buscar',
    openSettings: ',: abrir la configuración',
    navigateList: 'Flechas, Inicio, Fin: recorrer la lista',
    navigateTabs: 'Flechas izquierda y derecha en las pestañas: cambiar de vista',
    close: 'Esc: cerrar',
    help: '?: esta ayuda',
  },
};
