-- The tables of a tovu register, for SQLite and PostgreSQL alike.
--
-- Text columns are variable-length: null, '' and ' ' are different values.
-- Widths are bytes of GBK text (PostgreSQL counts characters, so a column is
-- never narrower there). Amounts are numeric(18,2) in 10,000 yuan; whole
-- counts numeric(18,0) or integer. Long texts are text.
--
-- Run in one transaction by the installer (src/shared/install.cpp), which
-- also loads the demo installation data of data/demo when asked to.

-- Version of this layout: 1. Later versions are the steps of steps/.
CREATE TABLE schema_version (
    version            integer NOT NULL
);
INSERT INTO schema_version (version) VALUES (1);

-- Achievement records: one row per registered achievement, keyed by the
-- registration number and the registering unit code.
CREATE TABLE tovu (
    -- identity and classification
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_cglb          varchar(1),
    item_3             varchar(140),
    item_120           varchar(30),
    item_121           date,
    item_1             varchar(1),
    item_128           varchar(80),
    item_12            varchar(12),
    item_12_1          varchar(12),
    item_15            varchar(10),
    item_15_1          varchar(10),
    item_14            varchar(200),
    item_8             varchar(22),
    item_201           varchar(1),
    yjxs_qt_sm         varchar(40),
    item_123           varchar(2),
    cgtxxs_qt_sm_yy    varchar(40),
    cgtxxs_bzh         varchar(80),
    cgtxxs_bzmc        varchar(180),
    item_210           varchar(1),
    cgtxxs_qt_sm_rj    varchar(40),
    item_124_1         varchar(15),
    item_125           varchar(15),
    item_125_1         varchar(7),
    item_200           varchar(15),
    zlxxxcy            varchar(1),
    item_16            varchar(1),
    item_2             varchar(1),
    item_13            text,
    item_13_1          text,
    -- project source and funding (amounts in 10,000 yuan)
    item_126           varchar(50),
    ktly_qt_sm         varchar(40),
    ktlydw             varchar(140),
    item_41_1          varchar(20),
    item_127           varchar(80),
    item_127_1         varchar(140),
    gjkjjhfl           varchar(1),
    gjkjjh             varchar(2),
    gjkjjh_qt_sm       varchar(40),
    gjkjjh_135         varchar(1),
    item_140           varchar(1),
    item_141           numeric(18,2),
    item_148           numeric(18,2),
    item_142_1         numeric(18,2),
    item_142_2         numeric(18,2),
    item_142_3         numeric(18,2),
    item_142           numeric(18,2),
    item_143           numeric(18,2),
    item_144           numeric(18,2),
    item_243           numeric(18,2),
    item_244           numeric(18,2),
    item_145           numeric(18,2),
    item_149           numeric(18,2),
    -- evaluation and awards
    item_21            varchar(1),
    item_130           varchar(80),
    item_34            varchar(14),
    item_22            varchar(50),
    item_300           varchar(1),
    item_304           varchar(1),
    item_305           varchar(1),
    item_306           varchar(14),
    -- intellectual property
    item_51            varchar(20),
    zscqxs_qt_sm       varchar(40),
    item_51_1          varchar(1),
    item_51_2          numeric(18,0),
    item_51_3          numeric(18,0),
    item_52            varchar(80),
    item_52_a          varchar(80),
    item_52_b          varchar(80),
    item_53            varchar(30),
    item_53_a          varchar(30),
    item_53_b          varchar(30),
    item_56            varchar(30),
    patent_type        varchar(6),
    -- application and transfer
    item_32            varchar(3),
    item_32_1          varchar(10),
    item_160           varchar(30),
    tyyyfl             varchar(1),
    tyyyfl2            varchar(2),
    item_33            varchar(1),
    item_45            integer,
    item_46            varchar(2),
    item_47            varchar(2),
    item_161           varchar(10),
    item_150           numeric(18,0),
    item_162           numeric(18,2),
    hzzhfs             varchar(10),
    hzzhfs_qt_sm       varchar(40),
    hzzhsr             numeric(18,2),
    jirgzj             numeric(18,2),
    zwzhxyzsr          numeric(18,2),
    item_151_1         numeric(18,2),
    item_152_1         numeric(18,2),
    item_153           numeric(18,2),
    item_154           numeric(18,2),
    item_151           numeric(18,2),
    item_152           numeric(18,2),
    yyxg               varchar(12),
    zytj               varchar(12),
    zytj_qt_sm         varchar(40),
    zhzfzc             varchar(20),
    dwzhzczc           varchar(20),
    zhjlbc             varchar(1),
    yfryzt             varchar(1),
    -- first completing unit
    item_9             varchar(140),
    item_420           varchar(20),
    tyshxydm           varchar(36),
    item_37            varchar(100),
    item_38            varchar(6),
    item_39            varchar(50),
    item_40            varchar(30),
    item_41            varchar(50),
    item_41_2          varchar(50),
    item_60            varchar(100),
    item_61            varchar(80),
    item_62            varchar(1),
    dwsx_qt_sm         varchar(40),
    item_63            varchar(3),
    item_64            varchar(3),
    item_41_3          varchar(2),
    item_163           varchar(4),
    tlinkman           varchar(50),
    tlinkmantel        varchar(50),
    tlinkmanemail      varchar(80),
    zhxqyx             varchar(1),
    ncqzhfs            varchar(1),
    ncqzhfs_qt         varchar(50),
    -- evaluation certificate
    item_301           varchar(80),
    item_302           varchar(14),
    item_13_2          text,
    item_13_3          text,
    item_133           text,
    item_303           text,
    -- flags and housekeeping
    item_sjdr          varchar(1),
    item_sjdc          varchar(1),
    item_110           varchar(1),
    outcomebelong      varchar(10),
    item_131           varchar(1),
    item_xh            numeric(18,0),
    item_check_status  varchar(1),
    PRIMARY KEY (item_4, item_dqdm)
);

-- Cooperating units of a record, in their order within the record.
CREATE TABLE cgwcdw (
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_176           integer NOT NULL,     -- sequence number of the unit
    item_170           varchar(80),          -- unit name
    item_171           varchar(80),          -- postal address
    item_172           varchar(6),           -- postcode
    item_173           varchar(20),          -- contact person
    item_174           varchar(30),          -- contact telephone
    PRIMARY KEY (item_4, item_dqdm, item_176)
);

-- Completing persons of a record, by rank.
CREATE TABLE cgwcr (
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_187           integer NOT NULL,     -- rank of the person
    item_180           varchar(20),          -- name
    item_181           varchar(1),           -- sex: 0 male, 1 female
    item_182           varchar(14),          -- month of birth yyyy.mm
    item_183           varchar(1),           -- technical title code
    item_184           varchar(1),           -- education code
    item_185           varchar(80),          -- work unit
    item_186           varchar(160),         -- creative contribution
    item_188           varchar(1),           -- returned from abroad: 1 yes, 0 no
    PRIMARY KEY (item_4, item_dqdm, item_187)
);

-- Members of the evaluation committee of a record.
CREATE TABLE jdwyhmd (
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_190           integer NOT NULL,     -- sequence number of the member
    item_191           varchar(20),          -- role, stored as its text
    item_192           varchar(20),          -- name
    item_193           varchar(1),           -- sex: 0 male, 1 female, 2 blank
    item_195           varchar(80),          -- work unit
    item_196           varchar(30),          -- field of study
    item_197           varchar(30),          -- present field of work
    item_198           varchar(1),           -- title code
    PRIMARY KEY (item_4, item_dqdm, item_190)
);

-- Patents of a record.
CREATE TABLE zlqk (
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_no            integer NOT NULL,     -- sequence number of the patent
    patent_no          varchar(30),          -- patent number
    patent_name        varchar(140),         -- patent name
    patent_st          varchar(1),           -- status: 1 accepted, 2 granted
    patent_ty          varchar(1),           -- type: 1 invention, 2 utility model, 3 design
    PRIMARY KEY (item_4, item_dqdm, item_no)
);

-- Export log: one row per reported record, written by the host's export.
CREATE TABLE dcqkk (
    item_4             varchar(10) NOT NULL,
    item_dqdm          varchar(3) NOT NULL,
    item_3             varchar(140),
    item_120           varchar(30),
    PRIMARY KEY (item_4, item_dqdm)
);

-- Numbering table: per data year, category and unit the number of records
-- and the highest registration number.
CREATE TABLE tovu_dmtj (
    year               varchar(4) NOT NULL,
    cglb               varchar(1) NOT NULL,
    dqdm               varchar(3) NOT NULL,
    xh                 integer,
    item_4             varchar(10),
    PRIMARY KEY (year, cglb, dqdm)
);

-- Last local registration serial given out per data year and category.
CREATE TABLE djb_max (
    year               varchar(4) NOT NULL,
    cglb               varchar(1) NOT NULL,
    xh                 integer,
    PRIMARY KEY (year, cglb)
);

-- The same counter as kept by the earlier query window.
CREATE TABLE djh_max (
    year               varchar(4) NOT NULL,
    cglb               varchar(1) NOT NULL,
    xh                 integer,
    PRIMARY KEY (year, cglb)
);

-- The installation's own unit: exactly one row.
CREATE TABLE userid (
    unit_code          varchar(3) NOT NULL PRIMARY KEY,
    unit_name          varchar(150),
    unit_level         varchar(1),           -- "2": a second-level installation
    unit_addr          varchar(100),
    unit_zip           varchar(10),
    unit_tel           varchar(50),
    unit_city          varchar(3),           -- province code, as item_64
    unit_bw            varchar(3),           -- affiliation code, as item_63
    unit_email         varchar(100)
);

-- Subordinate units whose records this installation registers or receives.
CREATE TABLE userlist (
    unit_code          varchar(3) NOT NULL PRIMARY KEY,
    unit_name          varchar(150),
    unit_addr          varchar(100),
    unit_zip           varchar(10),
    unit_tel           varchar(20),
    unit_email         varchar(100),
    unit_lrbz          varchar(1)            -- '1': records entered here
);

-- Work table of the main window: the units whose records are entered here.
CREATE TABLE userlist_lr (
    unit_code          varchar(3),
    unit_name          varchar(150)
);

-- Register of work units: first-level units and their sub-units.
CREATE TABLE unit (
    unitcode           varchar(10) NOT NULL PRIMARY KEY,
    item_9             varchar(140),         -- unit name
    unitlevel          varchar(1),           -- 1 first-level, 2 sub-unit
    upunitcode         varchar(10),          -- first-level unit of a sub-unit
    endlevel           numeric(18,0),
    item_420           varchar(20),          -- legal-person code
    item_37            varchar(100),         -- postal address
    item_38            varchar(6),           -- postcode
    item_39            varchar(30),          -- telephone
    item_40            varchar(30),          -- fax
    item_41            varchar(20),          -- contact person
    item_41_2          varchar(30),          -- contact telephone
    item_41_3          varchar(2),           -- enterprise ownership type
    item_60            varchar(100),         -- web address
    item_61            varchar(80),          -- e-mail
    item_62            varchar(10),          -- unit attribute
    item_64            varchar(3),           -- province or ministry code
    item_163           varchar(4),           -- converted research institute: 1 / 0
    item_15            varchar(100),         -- code string: disciplines of strength
    item_15_1          varchar(100),         -- code string: research disciplines
    item_124_1         varchar(100),         -- code string: high-tech fields
    item_124_2         varchar(100),         -- code string: research fields
    unitintroduce      text,
    advantage          text,
    chiefexpertintro   text,
    studydirection     text
);

-- Experts of a work unit.
CREATE TABLE unitexpert (
    unitcode           varchar(10) NOT NULL,
    item_187           integer NOT NULL,     -- serial within the unit
    item_180           varchar(20),          -- name
    item_181           varchar(1),           -- sex: 0 male, 1 female
    item_182           varchar(14),          -- month of birth yyyy.mm
    item_124_1         varchar(4),           -- high-tech field code
    item_186           varchar(160),         -- brief description
    PRIMARY KEY (unitcode, item_187)
);

-- Staging copy of work units with a flag and a new code (no window uses it).
CREATE TABLE unit_ready (
    unitcode           varchar(10) NOT NULL PRIMARY KEY,
    item_9             varchar(140),
    unitlevel          varchar(1),
    upunitcode         varchar(10),
    endlevel           numeric(18,0),
    item_420           varchar(20),
    item_37            varchar(100),
    item_38            varchar(6),
    item_39            varchar(30),
    item_40            varchar(30),
    item_41            varchar(20),
    item_41_2          varchar(30),
    item_41_3          varchar(2),
    item_60            varchar(100),
    item_61            varchar(80),
    item_62            varchar(10),
    item_64            varchar(3),
    item_163           varchar(4),
    item_15            varchar(100),
    item_15_1          varchar(100),
    item_124_1         varchar(100),
    item_124_2         varchar(100),
    unitintroduce      text,
    advantage          text,
    chiefexpertintro   text,
    studydirection     text,
    bz                 varchar(1),
    unitcodenew        varchar(10)
);

-- Required-field rules: the required columns of each DataWindow, tested in
-- ascending xh.
CREATE TABLE cgbtb (
    dwname             varchar(40) NOT NULL, -- DataWindow object name
    fddm               varchar(40) NOT NULL, -- column name
    fdmc               varchar(60),          -- caption in the message
    xh                 integer,
    PRIMARY KEY (dwname, fddm)
);

-- Item catalogue of the cross-tabulation.
CREATE TABLE zbmc (
    zddm               varchar(30),          -- column name (a trailing _l is cut)
    zbmc               varchar(40),          -- caption
    sort               integer,              -- display order
    dwname             varchar(40),          -- code-list DataWindow of its values
    tjid               varchar(10)           -- usage marks: 1 or 2 = cross-tabulation
);

-- Bulletin items last chosen, in order.
CREATE TABLE gbitem (
    zddm               varchar(30) NOT NULL PRIMARY KEY,
    zbmc               varchar(40),
    xh                 varchar(3)
);

-- Audit rules of the statistics report.
CREATE TABLE shdmb (
    shbmc              varchar(30),          -- report name, 'tovu_report'
    tj                 text,                 -- rule
    pmt                text,                 -- prompt shown when it fails
    lb                 varchar(1)            -- H across a line, Z down a column, *
);

-- Template of the annual statistics report: one row per line.
CREATE TABLE tovu_report (
    xh                 varchar(3) NOT NULL PRIMARY KEY,
    xmmc               varchar(60),
    bh                 varchar(6),
    hj                 numeric(18,0),
    dlkyjg             numeric(18,0),
    dzyx               numeric(18,0),
    qy                 numeric(18,0),
    kyzzqy             numeric(18,0),
    yljg               numeric(18,0),
    qt                 numeric(18,0),
    year               varchar(4),
    glbmdm             varchar(3),
    tjtj               varchar(40)           -- tally key of the line
);

-- Saved statistics reports, per year and line.
CREATE TABLE tovu_report_result (
    xh                 varchar(3) NOT NULL,
    xmmc               varchar(60),
    bh                 varchar(6),
    hj                 numeric(18,0),
    dlkyjg             numeric(18,0),
    dzyx               numeric(18,0),
    qy                 numeric(18,0),
    kyzzqy             numeric(18,0),
    yljg               numeric(18,0),
    qt                 numeric(18,0),
    year               varchar(4) NOT NULL,
    glbmdm             varchar(3),
    tjtj               varchar(60)
);
-- The statistics save drops and creates this index again before it writes.
CREATE UNIQUE INDEX tovu_report_x ON tovu_report_result (xh, year);

-- Column layout of the cross table; never holds rows.
CREATE TABLE tovu_cxtj (
    zl                 varchar(40),          -- row caption
    bl1 varchar(20), bl2 varchar(20), bl3 varchar(20), bl4 varchar(20), bl5 varchar(20),
    bl6 varchar(20), bl7 varchar(20), bl8 varchar(20), bl9 varchar(20), bl10 varchar(20),
    bl11 varchar(20), bl12 varchar(20), bl13 varchar(20), bl14 varchar(20), bl15 varchar(20),
    bl16 varchar(20), bl17 varchar(20), bl18 varchar(20), bl19 varchar(20), bl20 varchar(20),
    xxdm               varchar(20)           -- row code
);

-- The columns the field export can choose: those of the record table.
CREATE VIEW tovu_query AS SELECT * FROM tovu;

-- General code table: many short code lists, each under a list id.
CREATE TABLE zdxx (
    zddm               varchar(12) NOT NULL, -- list id, as a rule a column name
    xxdm               varchar(2) NOT NULL,  -- code
    xxmc               varchar(40),          -- name; a leading * retires it
    sort               varchar(2),           -- display order
    PRIMARY KEY (zddm, xxdm)
);

-- Code lists of the statistics.
CREATE TABLE tjzdxx (
    zddm               varchar(30) NOT NULL,
    xxdm               varchar(10) NOT NULL,
    xxmc               varchar(20),
    xh                 varchar(2),           -- display order
    PRIMARY KEY (zddm, xxdm)
);

-- Discipline classification tree, four levels; dm1..dm3 are the codes of
-- the entries above; endlevel 1 when entries lie below.
CREATE TABLE xkfl (
    xxdm               varchar(11) NOT NULL PRIMARY KEY,
    xxmc               varchar(100),
    level              varchar(1),
    endlevel           integer,
    dm1                varchar(11),
    dm2                varchar(11),
    dm3                varchar(11)
);

-- Library classification tree, four levels, linked as xkfl.
CREATE TABLE ztflh (
    xxdm               varchar(12) NOT NULL PRIMARY KEY,
    xxmc               varchar(100),
    level              varchar(1),
    endlevel           integer,
    dm1                varchar(12),
    dm2                varchar(12),
    dm3                varchar(12)
);

-- Industry codes, three levels linked by code prefix (2 and 5 characters).
CREATE TABLE hydm (
    xxdm               varchar(7) NOT NULL PRIMARY KEY,
    xxmc               varchar(100),
    level              varchar(1),
    endlevel           integer
);

-- High-tech fields, three levels linked by code prefix (1 and 3 characters).
CREATE TABLE gxjsly (
    xxdm               varchar(5) NOT NULL PRIMARY KEY,
    xxmc               varchar(100),
    level              varchar(1),
    endlevel           integer
);

-- Second-level plans under a first-level project source code.
CREATE TABLE dfjhzdxx (
    item_126           varchar(2) NOT NULL,
    item_41_1          varchar(3) NOT NULL,
    xxmc               varchar(100),
    PRIMARY KEY (item_126, item_41_1)
);

-- Affiliated ministries.
CREATE TABLE lsbw (
    bwdm               varchar(3) NOT NULL PRIMARY KEY,
    bwmc               varchar(40)
);

-- Provinces.
CREATE TABLE province (
    province_id        varchar(3) NOT NULL PRIMARY KEY,
    province_name      varchar(40)
);

-- Unit property values of the cross-tabulation (unit kind, enterprise
-- type, converted institute).
CREATE TABLE dwsx_qyjjlx (
    zddm               varchar(12),
    xxdm               varchar(3),
    xxmc               varchar(40)
);

-- Project sources with the national plan categories, for the cross-tabulation.
CREATE TABLE ktly_gjjh (
    zddm               varchar(12) NOT NULL,
    xxdm               varchar(3) NOT NULL,
    xxmc               varchar(40),
    PRIMARY KEY (zddm, xxdm)
);

-- Project sources with the newer national plans, for the cross-tabulation.
CREATE TABLE ktly_gjjh_new (
    zddm               varchar(12) NOT NULL,
    xxdm               varchar(4) NOT NULL,
    xxmc               varchar(40),
    PRIMARY KEY (zddm, xxdm)
);
