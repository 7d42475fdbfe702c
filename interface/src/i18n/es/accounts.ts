export const accounts = {
  'agent.error.internal': 'El servicio de correo local ha encontrado un error.',
  'agent.error.stopped': 'El servicio de correo local se ha detenido.',
  'agent.error.unavailable': 'El servicio de correo local no se ha iniciado.',
  'agent.error.writeFailed': 'El servicio de correo local ya no recibe solicitudes.',
  'agent.error.timeout': 'El servicio de correo local no ha respondido a tiempo.',
  'agent.error.unknownMethod': 'El servicio de correo local no ofrece esta función.',
  'agent.error.requestTooLong':
    'La solicitud es demasiado grande: los archivos adjuntos pesan demasiado.',
  'agent.error.notProvisionable':
    'Esta cuenta no puede confiarse a PRAVELON: su configuración está incompleta.',
  'agent.error.folderNotFound':
    'Esta carpeta ya no existe en el servidor: allí se eliminó o se le cambió el nombre.',
  'agent.error.localFolderNotFound':
    'Esta carpeta ya no está en la copia guardada en este equipo. Vuelva a intentarlo tras la próxima sincronización.',
  'agent.error.sourceUnavailableOffline':
    'El código fuente de este mensaje no se guarda en este equipo y no puede descargarse sin conexión.',
  'agent.error.bodyUnavailableOffline':
    'El contenido de este mensaje no se guarda en este equipo y no puede descargarse sin conexión: el archivo adjunto no puede abrirse.',
  'agent.error.attachmentNotFound': 'Este archivo adjunto no se encuentra en el mensaje.',
  'agent.error.connectionLost':
    'Se perdió la conexión con el servidor de correo durante la operación y no se pudo restablecer. Inténtelo de nuevo en un momento.',
  'agent.error.serverSlow':
    'El servidor de correo responde con demasiada lentitud: se ha interrumpido la operación. Inténtelo más tarde.',
  'agent.error.serverAnswerTooLarge':
    'El servidor de correo ha enviado una respuesta demasiado grande para leerla: se ha interrumpido la operación.',
  'agent.error.accountOffline':
    'No se puede contactar con el servidor de correo: solo está disponible el correo ya guardado en este equipo.',
  'agent.error.oauthProviderUnreachable':
    'No se puede contactar con el proveedor de inicio de sesión. Compruebe la conexión de red y vuelva a intentarlo.',
  'agent.error.oauthProviderUnavailable':
    'El proveedor de inicio de sesión no está disponible por ahora. Vuelva a intentarlo más tarde.',
  'agent.error.oauthRecordInvalid':
    'El inicio de sesión guardado para este buzón ya no se puede usar: vuelva a conectar el buzón.',
  'agent.error.diskFull':
    'Disco lleno: libere espacio en el disco (vacíe la papelera, elimine archivos grandes) y vuelva a intentarlo.',
  'agent.error.keyringLocked':
    'No guardado: llavero bloqueado. Desbloquee el llavero del sistema y elija «Reintentar» en el aviso; hasta entonces no se guarda nada.',
  'agent.error.storesShut':
    'No guardado: sus datos guardados siguen cerrados porque el almacén de contraseñas está dañado (vea el aviso).',
  'agent.error.localPortTaken':
    'Otro programa ocupa el puerto local que usa el servicio de este complemento: no se le ha enviado nada.',
  'accounts.localAgent.unavailable':
    'El servicio local de correo no se ha iniciado: sus buzones reales no están accesibles y no se envía nada. Reinicie VOLDRANE; si el mensaje vuelve a aparecer, hay que revisar la instalación.',
  'accounts.refused.notice':
    'Contraseña rechazada por el servidor: {accounts}. Introduzca la nueva para volver a recibir y enviar correo.',
  'accounts.refused.action': 'Introducir la nueva contraseña',
  'accounts.offline.nextTry': 'Próximo intento automático a las {time}.',
  'accounts.offline.notice':
    'Sin conexión: {accounts}. El correo ya sincronizado sigue disponible; sus envíos y acciones se realizarán en cuanto se restablezca la conexión automáticamente.',
  'accounts.mailto.noMailbox':
    'Un enlace mailto: está en espera: añada primero un buzón y el mensaje se abrirá después.',
  'accounts.mailto.editorBusy':
    'Un enlace mailto: está en espera: su mensaje se abrirá en cuanto se envíe o se cierre el que está escribiendo.',
  'accounts.keyStore.file':
    'Ningún llavero del sistema (servicio Secret Service) responde en este equipo: la clave que cifra sus datos se guarda en un archivo que solo usted puede leer. Instale gnome-keyring (u otro servicio Secret Service, como KeePassXC) y reinicie VOLDRANE: la clave se guardará allí y el archivo se eliminará.',
  'accounts.keyStore.memory':
    'Ningún llavero del sistema (servicio Secret Service) responde y no se encuentra la clave de sus datos guardados: nada de lo que haga ahora se conservará al cerrar. Instale o inicie gnome-keyring (u otro servicio Secret Service) y reinicie VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'El llavero del sistema está bloqueado: la clave que cifra sus datos se queda en un archivo que solo usted puede leer. Desbloquee el llavero y vuelva a intentarlo: la clave se guardará en él y el archivo se eliminará.',
  'accounts.keyStore.fileNoKeyring':
    'Todavía no se ha creado ningún llavero en este equipo, o se canceló la ventana que lo crea: la clave que cifra sus datos se guarda en un archivo que solo usted puede leer. Cree el llavero (o desbloquéelo) cuando el sistema lo pida y vuelva a intentarlo: la clave se guardará en él y el archivo se eliminará.',
  'accounts.keyStore.fileRefused':
    'El llavero del sistema respondió pero se negó a guardar la clave que cifra sus datos: se queda en un archivo que solo usted puede leer. Compruebe que el llavero acepta elementos nuevos (puede estar en solo lectura o lleno) y vuelva a intentarlo: la clave se guardará en él y el archivo se eliminará.',
  'accounts.keyStore.locked':
    'El llavero del sistema está bloqueado o no entrega la clave de sus datos guardados: siguen intactos pero cerrados, y nada de lo que haga ahora se conservará. Desbloquee el llavero y vuelva a intentarlo.',
  'accounts.keyStore.noKeyring':
    'No hay ningún llavero abierto en este equipo, o se canceló la ventana que lo crea: no se encuentra la clave de sus datos guardados. Siguen intactos pero cerrados, y nada de lo que haga ahora se conservará. Cree o desbloquee el llavero que guarda esta clave y vuelva a intentarlo.',
  'accounts.keyStore.retry': 'Reintentar',
  'accounts.storesSetAside':
    'Algunos datos guardados eran ilegibles: VOLDRANE se inició sin ellos, vacíos. Copias dañadas conservadas: {stores}.',
  'accounts.cacheSetAside':
    'La copia sin conexión del correo de {account} era ilegible: se ha apartado y el correo se vuelve a leer desde el servidor. Copia dañada conservada: {aside}.',
  'accounts.storesShut':
    'El almacén de contraseñas está dañado: {file}. Se deja tal cual y VOLDRANE se inició sin sus datos guardados: nada de lo que haga ahora se conservará. Conserve este archivo y contacte con su soporte.',
  'accounts.connectError': 'No se puede conectar con {account}: {reason}',
  'accounts.setup.title': 'Añada su primer buzón',
  'accounts.setup.message':
    'Todavía no hay ningún buzón configurado en este equipo. Añada un buzón MSSanté u otra cuenta de correo desde la configuración.',
  'accounts.setup.open': 'Añadir un buzón',
  'accounts.demo.name': 'Cuenta de demostración',
  'accounts.demo.notice':
    'Modo de demostración: no se ha contactado con el servicio local. Los mensajes mostrados son ejemplos guardados en memoria; no se guarda ni se envía nada.',
};

export const pending = {
  'accounts.pending.title': 'Acciones pendientes en el servidor ({count})',
  'accounts.pending.send': 'Envío de «{subject}»',
  'accounts.pending.move': 'Traslado de «{subject}»',
  'accounts.pending.delete': 'Eliminación de «{subject}»',
  'accounts.pending.flags': 'Marcado de «{subject}»',
  'accounts.pending.receipt': 'Confirmación de lectura de «{subject}»',
  'accounts.pending.noSubject': '(sin asunto)',
  'accounts.pending.recipientsRefused': 'Destinatarios rechazados por el servidor: {addresses}',
  'accounts.pending.serverUnreachable':
    'Servidor de envío inaccesible: el mensaje saldrá solo en cuanto el servidor responda.',
  'accounts.pending.retry': 'Reintentar',
  'accounts.pending.discard': 'Descartar',
  'accounts.pending.discardWarning':
    'Esta acción nunca se aplicará en el servidor: el mensaje o el cambio se perderá.',
  'accounts.pending.discardConfirm': 'Confirmar el descarte',
  'accounts.pending.keep': 'Conservar',
  'accounts.pending.lostSend':
    'Es posible que se haya perdido un mensaje pendiente de envío: la caché local de esta cuenta estaba dañada y no se pudo leer. Compruebe los elementos enviados y vuelva a enviar el mensaje si es necesario.',
  'accounts.pending.lostSendRead': 'Entendido',
};
