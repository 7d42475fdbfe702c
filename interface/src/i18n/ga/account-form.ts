// Irish texts of the account forms (ordinary and MSSanté).

export const accountForm = {
  'settings.account.discover': 'Aimsigh na socruithe',
  'settings.accounts.add.passwordKept': 'Pasfhocal sábháilte cheana',
  'imap.form.displayName.label': 'Ainm taispeána',
  'imap.form.email.label': 'Seoladh ríomhphoist',
  'imap.form.username.label': 'Ainm úsáideora (má tá sé difriúil ón seoladh)',
  'imap.form.password.label': 'Pasfhocal',
  'imap.form.imapHost.label': 'Freastalaí isteach',
  'imap.form.imapPort.label': 'Port isteach',
  'imap.form.smtpHost.label': 'Freastalaí amach (SMTP)',
  'imap.form.smtpPort.label': 'Port amach',
  'imap.form.mode.label': 'Criptiú',
  'imap.form.mode.implicit': 'TLS ó thús an cheangail',
  'imap.form.mode.starttls': 'STARTTLS éigeantach',
  'imap.form.pop3.label': 'Faigh le POP3',
  'imap.form.pop3LeaveOnServer.label': 'Fág na teachtaireachtaí ar an bhfreastalaí',
  'imap.form.test': 'Tástáil an ceangal',
  'imap.form.submit': 'Cuir an bosca poist leis',
  'imap.form.cancel': 'Cealaigh',
  'imap.form.error.required': '{field}: réimse riachtanach.',
  'imap.form.error.invalid': '{field}: luach mícheart.',
  'imap.form.error.generic':
    'Níorbh fhéidir an bosca poist a chur leis. Seiceáil na socruithe agus bain triail eile as.',
  'imap.form.discover.pending': 'Ag cuardach na socruithe…',
  'imap.form.discover.found.provider': 'Cuireadh socruithe aitheanta an tsoláthraí seo i bhfeidhm.',
  'imap.form.discover.found.autoconfig':
    'Cuireadh na socruithe a d’fhoilsigh an fearann i bhfeidhm.',
  'imap.form.discover.found.srv': 'Aimsíodh na socruithe i DNS an fhearainn.',
  'imap.form.discover.found.mx': 'Aithníodh an soláthraí ó fhreastalaí poist an fhearainn.',
  'imap.form.discover.notFound': 'Níor aimsíodh aon socruithe: cuir isteach na freastalaithe.',
  'imap.form.discover.invalidEmail': 'Cuir isteach seoladh bailí ar dtús.',
  'imap.test.pending': 'Tástáil ar siúl…',
  'imap.test.success': 'D’éirigh leis an gceangal don fháil agus don seoladh.',
  'imap.error.hostUnreachable':
    'Ní féidir teacht ar an bhfreastalaí: seiceáil a ainm agus a phort.',
  'imap.error.authFailed': 'Dhiúltaigh an freastalaí don ainm úsáideora nó don phasfhocal.',
  'imap.error.smtpAuthFailed':
    'Dhiúltaigh an freastalaí seolta (SMTP) don ainm úsáideora nó don phasfhocal; oibríonn an glacadh.',
  'imap.error.smtpFailed':
    'Níorbh fhéidir teacht ar an bhfreastalaí seolta (SMTP) nó dhiúltaigh sé don cheangal; oibríonn an glacadh. Seiceáil a ainm, a phort agus a chriptiú.',
  'imap.error.tlsUntrusted': 'Níl teastas an fhreastalaí iontaofa.',
  'imap.error.timeout': 'Níl an freastalaí ag freagairt in am.',
  'imap.error.pop3Unsupported': 'Ní thairgeann an freastalaí seo POP3 criptithe.',
  'imap.error.tokenNotOffered': 'Ní ghlacann an freastalaí seo le ceangal trí chomhartha.',
  'imap.error.unknown': 'Theip ar an gceangal ar chúis anaithnid.',
  'mssante.form.displayName.label': 'Ainm taispeána',
  'mssante.form.email.label': 'Seoladh MSSanté',
  'mssante.form.operatorName.label': 'Oibreoir',
  'mssante.form.username.label': 'Ainm úsáideora (má tá sé difriúil ón seoladh)',
  'mssante.form.password.label': 'Pasfhocal',
  'mssante.form.imapHost.label': 'Freastalaí IMAP',
  'mssante.form.imapPort.label': 'Port IMAP',
  'mssante.form.smtpHost.label': 'Freastalaí SMTP',
  'mssante.form.smtpPort.label': 'Port SMTP',
  'mssante.form.rpps.label': 'Uimhir RPPS',
  'mssante.form.adeli.label': 'Uimhir ADELI',
  'mssante.form.mode.label': 'Criptiú',
  'mssante.form.authMode.label': 'Ceangal',
  'mssante.form.authMode.password': 'Pasfhocal',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Teastas na hinstitiúide (IGC-Santé, .p12)',
  'mssante.form.submit': 'Cuir an bosca poist MSSanté leis',
  'mssante.form.error.generic':
    'Níorbh fhéidir an bosca poist MSSanté a chur leis. Seiceáil na socruithe agus bain triail eile as.',
  'mssante.form.operator.pscOnly': 'Ní ghlacann an t-oibreoir seo ach le Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Teastas nach féidir a léamh nó atá rómhór (64 KiB ar a mhéad).',
  'mssante.form.proSanteConnect.notice': 'Níl Pro Santé Connect ar fáil ar an ríomhaire seo.',
  'mssante.form.authMode.tokenNotOffered':
    'Ní ghlacann freastalaí an bhosca poist seo le Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Ní cheadaíonn an t-oibreoir seo rochtain ó ríomhchlár ríomhphoist a thuilleadh.',
  'imap.error.password.microsoft':
    'Ní ghlacann Microsoft le pasfhocal an chuntais do IMAP a thuilleadh: cuir an bosca poist seo leis trí “Microsoft 365 / Outlook / Exchange Online”.',
  'imap.error.appPassword.icloud':
    'Éilíonn iCloud pasfhocal a bhaineann go sonrach leis an aip, a cruthaíodh ar leathanach d’Apple ID (Sign-In and Security), agus ní pasfhocal an ID.',
  'imap.error.appPassword.gmail':
    'Éilíonn Gmail pasfhocal aipe (cuntas Google, Slándáil, fíorú dhá chéim), nó an bosca a chur leis trí “Google (Gmail, Workspace)”.',
  'imap.error.appPassword':
    'Éilíonn an soláthraí seo pasfhocal aipe, a cruthaíodh i socruithe slándála do chuntais, agus ní do ghnáthphasfhocal.',
  'imap.form.askAssistant': 'Fiafraigh den chúntóir',
  'imap.form.askAssistant.prompt':
    'Ní éiríonn liom mo bhosca poist {domain} a chur leis: “{message}” Cad ba cheart dom a dhéanamh?',
};
