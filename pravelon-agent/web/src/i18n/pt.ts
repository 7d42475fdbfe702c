/** Portuguese (European). */

import type { Pack } from './pack.ts';

export const pt: Pack = {
  boot: {
    agentUnreachable: 'Agente inacessível: {message}',
    loadFailed: 'Não foi possível carregar esta vista: {message}',
  },
  auth: {
    title: 'Início de sessão necessário',
    body: 'O PRAVELON condensa a sua correspondência: inicie sessão com a sua identidade Zortak para continuar.',
    button: 'Iniciar sessão com Zortak',
    noAccount: 'Ainda não tem conta?',
    registerLink: 'Criar uma conta Zortak',
    framed:
      'O início de sessão faz-se num separador PRAVELON aberto à parte, e não no correio: abra http://127.0.0.1:7845 no seu navegador, inicie sessão e depois volte aqui.',
  },
  accountAdd: {
    failedTitle: 'Não foi possível adicionar a caixa',
    title: 'Adicionar a sua caixa de correio',
    repairTitle: 'Corrigir as credenciais de {address}',
    body: 'O PRAVELON recolhe a caixa neste posto e não envia nada: nem respostas, nem mensagens. As credenciais permanecem neste dispositivo.',
    operatorLabel: 'Tipo de caixa',
    operatorStandard: 'Caixa de correio normal',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Endereço',
    passwordLabel: 'Palavra-passe de aplicação',
    passwordHint:
      'Criada nas definições de segurança do seu correio; não é necessariamente a sua palavra-passe habitual.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Obtido ao iniciar sessão com o cartão CPS ou e-CPS.',
    advanced: 'Definições avançadas',
    hostLabel: 'Servidor IMAP',
    hostPlaceholder: 'detetado automaticamente',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Porta',
    secureLabel: 'Encriptação',
    secureAuto: 'Automática',
    secureYes: 'Sim (TLS)',
    secureNo: 'Não (STARTTLS / texto simples)',
    mailboxLabel: 'Pasta',
    submit: 'Testar e ligar',
    cancel: 'Cancelar',
  },
  nav: {
    switchAccount: 'Mudar de conta (atual: {address})',
    resizeSidebar: 'Redimensionar a coluna das pastas',
    resizeList: 'Redimensionar a lista',
    settings: 'Definições',
    settingsUndeclared: 'Definições — estado da instalação nunca declarado',
    publisher: 'Publicado pela CALWEND',
    noAccount: 'nenhuma conta',
    skipToContent: 'Ir para o conteúdo',
    unreadCount: { one: '{n} não lida', other: '{n} não lidas' },
  },
  privacy: {
    localLabel: 'Processamento local',
    localNote: 'Nenhum dado sai deste dispositivo.',
    unencryptedLabel: 'Armazenamento não encriptado',
    unencryptedNote:
      'As mensagens recolhidas são conservadas neste posto sem encriptação do armazenamento.',
  },
  releve: {
    pending: 'Primeira recolha em curso…',
    lastAt: 'Correio recolhido às {time}',
    failed: 'A recolha do correio está a falhar',
    failedNote: 'A revisão só mostra o que já tinha sido recolhido.',
    staleNote:
      'Nenhuma recolha foi ainda concluída — a revisão só mostra o que já está no armazenamento.',
    since: 'Desde {date}',
    lastGood: 'Última recolha bem-sucedida: {date}',
    neverGood: 'Nenhuma recolha foi ainda concluída',
    serverAnswer: 'Resposta do servidor: {detail}',
    repair: 'Corrigir as credenciais',
    problem: {
      auth: {
        title: 'Credenciais recusadas pelo servidor',
        action:
          'A palavra-passe de aplicação pode ter expirado ou sido revogada: introduza uma nova.',
      },
      tls: {
        title: 'Ligação segura impossível',
        action:
          'O certificado ou a encriptação do servidor não é aceite: verifique o servidor e a porta.',
      },
      quota: {
        title: 'O fornecedor limita as ligações',
        action:
          'Demasiadas ligações ou quota atingida: a próxima recolha tentará de novo automaticamente.',
      },
      mailbox: {
        title: 'Pasta não encontrada no servidor',
        action:
          'A pasta recolhida não existe ou já não existe: verifique o nome nas definições avançadas.',
      },
      network: {
        title: 'Servidor de correio inacessível',
        action: 'Verifique a ligação do posto à Internet; a próxima recolha tentará de novo.',
      },
      unknown: {
        title: 'A recolha falhou',
        action: 'Não foi possível identificar a causa; a próxima recolha tentará de novo.',
      },
      'never-provisioned': {
        title: 'Nenhuma caixa transmitida',
        action: 'Abra o Voldrane para que transmita as caixas ao PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'A aguardar o correio',
        action: 'O Voldrane transmite a caixa ao arrancar; abra-o se a espera se prolongar.',
      },
      misconfigured: {
        title: 'Recolha mal configurada',
        action: 'As definições da caixa estão ilegíveis ou incompletas: corrija-as.',
      },
      disabled: {
        title: 'Recolha desativada',
        action: 'A recolha automática está desligada nesta instalação.',
      },
      stale: {
        title: 'Nenhuma recolha recente',
        action:
          'A recolha deixou de ter êxito há muito tempo sem assinalar erros: reinicie o PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agente inacessível',
        action:
          'O motor do PRAVELON não responde; esta página retomará automaticamente quando ele voltar.',
      },
    },
  },
  search: {
    placeholder: 'Pesquisar',
    resultsStatus: { one: '{n} resultado.', other: '{n} resultados.' },
  },
  tabs: {
    review: 'Revisão',
    messages: 'Mensagens',
    threads: 'Conversas',
    digests: 'Sínteses',
    report: 'Relatório',
    validation: 'Validação',
    pendingCount: '{n} pendentes',
  },
  errors: {
    delai:
      'O Pravelon está a demorar demasiado a responder: a caixa é volumosa e o cálculo não conseguiu terminar. Aguarde um instante e tente novamente — nada se perdeu.',
    'agent-arrete':
      'O motor do Pravelon deixou de responder: parou ou está a reiniciar. Feche e volte a abrir o Pravelon a partir do Voldrane; se o problema persistir, saia do Voldrane e volte a iniciá-lo.',
    'session-expiree':
      'A sua sessão expirou. Volte a iniciar sessão para continuar: nada foi alterado.',
    'acces-revoque':
      'O seu acesso ao Pravelon foi retirado pelo administrador do consultório. Contacte-o se considerar que se trata de um erro.',
    'acces-refuse':
      'Esta ação não é permitida para a sua conta ou a sua função (por exemplo, o secretariado não tem acesso ao conteúdo clínico).',
    version:
      'O Pravelon e o respetivo motor não estão na mesma versão. Feche e volte a abrir o Pravelon; se o problema persistir, atualize o Voldrane (Definições › Atualizações).',
    'compte-inconnu':
      'Esta caixa não é (ou já não é) conhecida do Pravelon: pode ter sido removida. No Voldrane, volte a abrir o Pravelon para que lhe seja retransmitida; caso contrário, adicione-a novamente («Adicionar a sua caixa de correio»).',
    introuvable:
      'Este elemento já não existe: foi eliminado, movido ou já tratado desde que foi apresentado. Recarregue a vista.',
    'saisie-incomplete':
      'Falta uma informação para executar esta ação (seleção, endereço, nome ou assinatura). Complete e recomece.',
    'trop-volumineux':
      'O pedido é demasiado volumoso (demasiados elementos selecionados ou texto demasiado longo). Reduza a seleção e recomece.',
    'garde-fou':
      'O Pravelon descartou este resultado: um valor não se encontrava palavra por palavra na mensagem original. Por segurança, a entrada fica na versão original, sem nada inventado.',
    'assistance-indisponible':
      'A assistência de IA não conseguiu responder (serviço indisponível ou resposta inutilizável). A entrada fica na versão original, sem IA; tente novamente mais tarde.',
    'base-occupee':
      'A base de dados do Pravelon está ocupada (está em curso uma recolha de correio). Tente novamente dentro de alguns segundos.',
    disque:
      'O Pravelon já não consegue escrever no disco (disco cheio ou permissões insuficientes). Liberte espaço e tente novamente.',
    'reference-manquante':
      'Um elemento associado já não existe (caixa ou profissional eliminado entretanto). Recarregue o Pravelon e recomece.',
    'deja-en-cours':
      'Esta operação já está em curso. Aguarde que termine antes de a voltar a lançar.',
    'deja-decide': 'Esta entrada já foi tratada. Reabra-a primeiro se pretender alterar a decisão.',
    'identite-non-verifiee':
      'A identidade do doente não está verificada pelo teleserviço INSi: nada foi transmitido. Verifique a identidade e recomece.',
    'source-modifiee':
      'A mensagem original mudou desde que foi apresentada: o relatório já não corresponde. Recarregue a vista e verifique antes de confirmar.',
    'document-invalide':
      'O documento a transmitir está incompleto (falta uma informação obrigatória). Nada foi enviado; complete o processo e recomece.',
    'politique-sortie':
      'A política de segurança da instalação proíbe o envio destes dados para este serviço. Nada saiu do posto.',
    'segur-non-configure':
      'A transmissão dos relatórios ainda não está configurada nesta instalação (emissor não declarado). Contacte o seu apoio.',
    'voie-indisponible':
      'A via de transmissão escolhida não está disponível. Nada foi enviado; tente novamente mais tarde ou contacte o seu apoio.',
    'adresse-illisible':
      'O Pravelon não encontra o servidor deste endereço. Verifique o endereço ou indique manualmente o servidor de correio.',
    'mailiz-psc':
      'Uma caixa Mailiz abre-se através do Pro Santé Connect (cartão CPS ou e-CPS), e não com palavra-passe. Volte a ligar-se através do Pro Santé Connect.',
    'mot-de-passe-requis':
      'São necessários tanto o endereço como a palavra-passe de aplicação da caixa.',
    'non-supporte': 'Esta ação não está disponível nesta instalação.',
    'connexion-boite': 'A ligação à caixa falhou. O detalhe é indicado abaixo.',
    inconnu:
      'Ocorreu um erro inesperado. Tente novamente; se se repetir, o detalhe fica registado no registo de diagnóstico enviado ao apoio.',
  },
  common: {
    close: 'Fechar',
    none: 'nenhum',
    networkError: 'Agente inacessível. Verifique a ligação e tente novamente.',
    working: 'Trabalho em curso…',
    busyTask: 'Operação em curso',
    noticeClose: 'Fechar a notificação',
    requestError: 'O pedido falhou.',
    timeout: 'Sem resposta a tempo.',
    unknownAccount: 'Conta desconhecida.',
    notFound: 'Elemento não encontrado: pode ter sido eliminado ou movido.',
    unknownUser: 'utilizador não identificado',
  },
  empty: {
    noAccount: 'Nenhuma conta. Lance primeiro uma recolha.',
    noResults: 'Nenhum resultado.',
    selectEntry: 'Escolha uma entrada à esquerda para a ler.',
    nothingToReview: 'Nada a rever.',
    noThreads: 'Nenhuma conversa.',
    nothingToValidate: 'Nada a validar.',
    noMessages: 'Nenhuma mensagem nesta pasta.',
    loading: 'A carregar…',
    noDigests: 'Ainda não há sínteses.',
  },
  review: {
    mailboxes: 'Caixas de correio da revisão',
    accountsLegend: 'Caixas da revisão',
    excludedByGuard: {
      one: '{n} entrada descartada pelo controlo de ancoragem: um valor não se encontrava na mensagem.',
      other:
        '{n} entradas descartadas pelo controlo de ancoragem: um valor não se encontrava na mensagem.',
    },
    upToDateTitle: 'Tudo foi tido em conta.',
    upToDateNote: 'As novas mensagens aparecerão aqui na próxima recolha.',
    since: 'Desde a sua última visita, em {date}.',
    countWithNew: { one: '{n} mensagem{extra}', other: '{n} mensagens{extra}' },
    patients: 'Doentes: {names}',
    newSuffix: { one: ' · {n} nova', other: ' · {n} novas' },
  },
  decisions: {
    acknowledged: {
      label: 'Tido em conta',
      hint: 'Leu; a entrada volta se chegar uma nova mensagem.',
    },
    kept: { label: 'A manter', hint: 'A entrada permanece na revisão.' },
    archived: { label: 'Arquivar', hint: 'Retirar a entrada da revisão e arquivá-la.' },
    deleted: {
      label: 'Eliminar',
      hint: 'Retirar definitivamente a entrada da revisão.',
      confirm: 'Confirmar: retirar definitivamente',
    },
    validatedOn: 'Validado em {date}',
    reopenedTail: { one: ' — reaberto por {n} mensagem', other: ' — reaberto por {n} mensagens' },
    unchangedTail: ' — nada de novo desde então',
  },
  attentionReasons: {
    'to-verify': { one: '{n} ponto a verificar', other: '{n} pontos a verificar' },
    decisive: { one: '{n} elemento decisivo', other: '{n} elementos decisivos' },
    actionable: 'a tratar',
    unresolved: 'processo não identificado',
    fresh: { one: '{n} nova', other: '{n} novas' },
    omitted: { one: '{n} ponto recolhido', other: '{n} pontos recolhidos' },
    volume: { one: '{n} mensagem', other: '{n} mensagens' },
  },
  digest: {
    noneForSender: 'Ainda nenhuma síntese cita {address}.',
    synthesisTitle: 'Síntese',
    extractive: 'extração literal',
    assisted: 'condensação assistida',
    extractiveNote: 'Cada ponto é retomado palavra por palavra da mensagem citada.',
    noFacts: 'Nenhum elemento factual identificado.',
    omitted: { one: '{n} ponto não apresentado', other: '{n} pontos não apresentados' },
    toVerifyHead: 'A verificar — mensagem de origem',
    toVerifyMore: 'Mostrar os outros {n} pontos a verificar',
    relatedHead: 'Documentos relacionados',
    relatedTab: 'Documentos relacionados',
    relatedNone: 'Nenhum documento Fentrum para este processo clínico.',
    dock: {
      label: 'Painel lateral',
      side: 'Mudar de lado',
      min: 'Minimizar',
      max: 'Maximizar',
    },
    sourcesHead: 'Fontes',
    citation: 'Abrir a fonte {n}',
    patientUnknown: 'Doente não nomeado no documento',
    translate: 'Traduzir para {language}',
    translating: 'A traduzir neste posto… (na primeira vez, o modelo do idioma é transferido)',
    machineTranslation: 'Tradução automática, feita neste posto — o texto original é o que faz fé:',
    translateFailed:
      'Não foi possível fazer a tradução neste posto. Tente novamente; o texto original continua apresentado.',
    machineTranslationHestramo:
      'Tradução automática pelo Hestramo — o texto original é o que faz fé:',
  },
  message: {
    openInHostMissing:
      'Esta mensagem não está na página apresentada do correio: pode ter sido movida.',
    unread: 'não lida',
    withAttachments: 'anexo',
    noSubject: '(sem assunto)',
    open: 'Abrir',
    follow: 'Sinalizar',
    unfollow: 'Remover a sinalização',
    markUnread: 'Marcar como não lida',
    openInHost: 'Abrir no correio',
    moveTo: 'Mover para…',
    delete: 'Eliminar',
    hostNotFound: 'O correio não encontrou esta mensagem.',
    hostFailed: 'O correio não conseguiu executar esta ação.',
    backToDigest: 'Voltar à síntese',
    actions: 'Ações sobre a mensagem',
    attachmentsHead: 'Anexos',
    unreadableAttachment: 'ilegível sem OCR, nunca resumido',
  },
  reviewReasons: {
    'insi-unavailable': 'Teleserviço INSi indisponível',
    'insi-not-found': 'Nenhuma identidade encontrada pelo INSi',
    'insi-ambiguous': 'Várias identidades possíveis segundo o INSi',
    'insi-not-confirmed': 'Identidade não confirmada pelo INSi',
    'matricule-conflict': 'Número de identificação diferente do do INSi',
    'traits-mismatch': 'Traços de identidade discordantes',
    'traits-insufficient': 'Traços de identidade insuficientes',
    'entity-unclear': 'Processo clínico incerto',
    'ocr-evidence': 'Conteúdo lido por OCR',
    'multiple-hprim-attachments': 'Vários ficheiros HPRIM na mensagem',
    'ins-recu': 'INS lido num documento recebido',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'O número de identificação citado no relatório não é o da identidade devolvida pelo INSi.',
    traitsMismatch: 'Discordância em: {fields}.',
    usedNameOnly: 'O relatório só indica o nome de uso, comparado com o nome de nascimento.',
    birthDateImpossible: 'A data de nascimento do relatório não existe no calendário.',
    traitsInsufficient:
      'Traços comparados: {fields} — não são suficientes para uma concordância forte.',
    entityAmbiguous: 'Vários processos possíveis: {candidates}.',
    entityNone: 'Nenhum processo clínico reconhecido na mensagem.',
    ocrEvidence: 'Parte do conteúdo provém de uma leitura OCR: reveja-a na fonte.',
    multipleHprimAttachments:
      'A mensagem contém vários ficheiros HPRIM: um envio de laboratório pode agrupar vários doentes.',
    insRecu:
      'O INS provém de um documento anexo a uma mensagem cujo remetente não está autenticado: só a sua confirmação produz um documento.',
  },
  traitLabels: {
    nom: 'apelido',
    prénom: 'nome próprio',
    'date de naissance': 'data de nascimento',
    sexe: 'sexo',
  },
  validationQueue: {
    chainNote:
      'Nenhum teleserviço INSi ligado nesta instalação: nenhum relatório é classificado automaticamente e nenhuma entrada pode ser confirmada.',
    pending: '{n} pendentes',
    settledSuffix: { one: ' · {n} tratado', other: ' · {n} tratados' },
    scanButton: 'Examinar as mensagens',
    unknownPatient: 'Doente não identificado',
    confirmedOn: 'Confirmado em {date}',
    rejectedOn: 'Afastado em {date}',
    emptyTitle: 'Nada a validar.',
    emptyNote: 'Os relatórios cujo doente não é certo aguardarão aqui a sua decisão.',
    scanToast: 'Mensagens examinadas: {scanned} — em fila: {queued}.',
  },
  validation: {
    question: 'A que doente associar «{title}»?',
    claimedHead: 'O que diz o relatório',
    claimedName: 'Nome: {value}',
    claimedBirthDate: 'Nascido(a) em: {value}',
    claimedMatricule: 'Número de identificação: {value}',
    claimedEmpty: 'O relatório não nomeia o doente.',
    claimedFootnote: 'Uma alegação, nunca uma identidade.',
    verifiedHead: 'O que devolve o teleserviço',
    verifiedLine: '{names}, nascido(a) em {birthDate}, sexo {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verificado em {date} por {service}',
    unverifiedNote: 'Nenhuma identidade foi verificada para este relatório.',
    candidatesHead: 'Identidades citadas',
    contentHead: 'Conteúdo',
    contentOcr: 'Lido por OCR',
    contentVerbatim: 'Texto do relatório',
    noFindings: 'Nenhum resultado numérico.',
    valuesNote: 'Valores reproduzidos tal como estão',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Recebido em {date} de {sender}',
    sourceHprim: 'Ficheiro HPRIM',
    sourceAttachment: 'Anexo',
    sourceBody: 'Corpo da mensagem',
    viewSource: 'Ver a mensagem de origem',
    pendingNote: 'A aguardar a sua decisão.',
    confirmedBy: 'Confirmado por {by} em {date}',
    confirmedDocTail: ' — documento {id}',
    rejectedBy: 'Afastado por {by} em {date}',
    rejectedNoteTail: ' — «{note}»',
    reopen: 'Reabrir',
    confidentialityLabel: 'Confidencialidade do documento',
    confidentialityPlaceholder: 'Escolher…',
    confidentialityN: 'Normal',
    confidentialityR: 'Restrita',
    confidentialityV: 'Muito restrita',
    confidentialityRequiredNote: 'Escolha uma confidencialidade para confirmar.',
    confirmButton: 'Sim, é {name}',
    rejectButton: 'Não é para este processo clínico',
    rejectNoteLabel: 'Motivo (opcional)',
    cannotConfirmNote:
      'Sem uma identidade verificada pelo INSi, esta entrada não pode ser confirmada: afaste-a ou deixe-a pendente.',
    reopenedToast: 'Entrada reaberta.',
    deliveredToast: 'Documento depositado na caixa de correio MSSanté.',
    producedToast: 'Documento produzido — nenhum transporte ligado, nada foi enviado.',
    dismissedToast: 'Relatório afastado. Nada foi enviado, nada foi apagado.',
  },
  settings: {
    learnedHead: 'O que a triagem aprendeu',
    learnedNone: 'Ainda nenhuma regra de triagem: as suas correções de tipo criam-nas.',
    ruleScope: {
      message: 'para a mensagem',
      sender: 'para o remetente',
      domain: 'para o domínio',
    },
    ruleSource: {
      user: 'corrigido por si',
      learned: 'aprendido com as suas correções',
    },
    forget: 'Esquecer',
    forgotten: 'Regra esquecida.',
    practitionersHead: 'Profissionais do consultório',
    practitionersNone: 'Nenhum profissional declarado.',
    practitionerLabel: 'Declarar um profissional',
    practitionerAdd: 'Declarar',
    practitionerAdded: 'Profissional declarado: {name}.',
    workstationsHead: 'Postos do consultório',
    workstationsNone: 'Nenhum posto emparelhado.',
    validUntil: 'válido até {date}',
    noExpiry: 'sem prazo',
    revoke: 'Revogar',
    revoked: 'Posto revogado: {name}.',
    revokeFailed: 'Não foi possível revogar o posto {name}.',
    installationHead: 'Esta instalação',
    storeEncrypted: 'Armazenamento cifrado neste computador.',
    storeUnencrypted:
      'Armazenamento não cifrado: as mensagens recolhidas são guardadas sem cifra neste computador.',
    noPractitioner: 'nenhum profissional associado',
    title: 'Definições',
    close: 'Fechar',
    declarationsHead: 'Declarações',
    declarationsNote: 'São vinculativas.',
    declaredOn: 'Declarado em {date}.',
    neverDeclared: 'Nunca declarado — aplica-se o valor predefinido.',
    clientStatus: 'Estado da instalação',
    status: { standard: 'Normal', sensitive: 'Sensível', isolated: 'Isolada' },
    domainSante: 'Vocabulário médico',
    summaryConsent: 'Resumo redigido pelo motor',
    preferencesHead: 'Preferências',
    groupByLabel: 'Agrupamento',
    groupBy: { entity: 'Por processo', sender: 'Por remetente', thread: 'Por conversa' },
    maxPoints: 'Pontos por síntese',
    language: 'Idioma de apresentação',
    themeLabel: 'Aspeto',
    theme: { auto: 'Sistema', light: 'Claro', dark: 'Escuro' },
    erasureHead: 'Direito ao apagamento',
    erasureNote:
      'Escreva o endereço da caixa para apagar tudo o que o PRAVELON guarda dela neste posto.',
    eraseLabel: 'Endereço a apagar: {address}',
    erase: 'Apagar esta caixa',
    erased: { one: '{n} elemento apagado.', other: '{n} elementos apagados.' },
  },
  help: {
    title: 'Ajuda e atalhos',
    unknown: 'Sem ajuda para esta vista.',
    ask: {
      label: 'Fazer uma pergunta',
      placeholder: 'Por exemplo: porque falha a recolha?',
      button: 'Perguntar',
      unknown: 'Não sei: esta pergunta não corresponde a nenhuma ajuda escrita.',
      stateUnknown: 'O agente ainda não indicou o estado da recolha.',
      keywords: {
        state: 'recolha|recolher|correio chega|sincroniz|ligacao',
        review: 'revisao|tido em conta|rever|novo',
        messages: 'mensagem|pasta|caixa|nao lida',
        threads: 'conversa|fio de mensagens',
        digests: 'digest|sintese|resumo|condens',
        report: 'relatorio|so de leitura|apenas leitura',
        validation: 'validacao|validar|doente|paciente',
        settings: 'definicoes|idioma|lingua|tema|aparencia|apagamento|declaracao',
      },
    },
    view: {
      review:
        'A revisão reúne o que chegou desde a sua última visita, o mais urgente primeiro. «Tido em conta» arruma uma entrada até à próxima mensagem.',
      messages:
        'As mensagens da pasta escolhida, da mais recente à mais antiga. O PRAVELON lê e sintetiza; não envia nada.',
      threads: 'As conversas agrupam as mensagens de uma mesma troca.',
      digests:
        'Cada síntese reproduz palavra por palavra os pontos das mensagens que cita; cada ponto remete para a sua fonte.',
      report:
        'O relatório mostra a revisão só de leitura: nenhuma decisão, e a janela desde a última visita permanece aberta.',
      validation:
        'Os relatórios cujo doente não é certo aguardam aqui a sua decisão. Confirma qual o doente; nada é enviado sem o seu clique.',
      settings:
        'As definições contêm as declarações da instalação, as suas preferências de apresentação e o direito ao apagamento.',
    },
    state: {
      noAccount: 'Ainda nenhuma caixa de correio é recolhida neste computador.',
      releveOk: 'A última recolha foi bem-sucedida às {time}.',
      relevePending: 'A primeira recolha está em curso.',
      releveFailed:
        'A recolha do correio falha: consulte o detalhe no fundo da coluna da esquerda.',
    },
  },
  kind: {
    label: 'Tipo de mensagem',
    correctedByUser: 'corrigiu-o',
    learnedFromSender: 'deduzido das suas correções para este remetente',
    fromQuote: 'segundo «{quote}»',
    fromSubject: 'segundo o assunto',
    undecidable: 'nenhum indício permite decidir — não adivinhado',
    suggested: 'Hestramo propõe: {kind}',
    apply: 'Aplicar',
    ignore: 'Ignorar',
    fixPlaceholder: 'Corrigir o tipo…',
    applyToSender: 'e para tudo deste remetente',
    correctedToast: 'Tipo corrigido: {kind}.',
  },
  kindLabels: {
    code: 'Código',
    relance: 'Lembrete',
    facture: 'Fatura',
    paiement: 'Pagamento',
    livraison: 'Entrega',
    'rendez-vous': 'Consulta marcada',
    resultat: 'Resultado',
    ordonnance: 'Receita',
    administratif: 'Administrativo',
    publicite: 'Publicidade',
    notification: 'Notificação',
    inconnu: 'Tipo desconhecido',
  },
  quarnel: {
    analyse: 'Analisar com o Quarnel',
    aucunSignal: 'Nenhum sinal detetado',
    suspect: 'Suspeito',
    arnaqueProbable: 'Burla provável',
    indisponible: 'Análise indisponível — isto não significa que a mensagem seja segura',
    refuse: 'A política desta conta proíbe enviar esta mensagem ao Quarnel.',
    enCours: 'Análise em curso…',
    engine: 'motor {version}',
    gaps: { one: '{n} verificação não avaliada', other: '{n} verificações não avaliadas' },
  },
  shortcuts: {
    title: 'Atalhos de teclado',
    search: '/: pesquisar',
    openSettings: ',: abrir as definições',
    navigateList: 'Setas, Início, Fim: percorrer a lista',
    navigateTabs: 'Setas esquerda e direita nos separadores: mudar de vista',
    close: 'Esc: fechar',
    help: '?: esta ajuda',
  },
};
