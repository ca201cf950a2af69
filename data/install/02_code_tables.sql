-- Installation data: classification trees, plan, ministry, province and
-- statistics lists. All tree entries, plans and ministries are sample data;
-- the province codes are the national ones.

-- Discipline tree xkfl (sample data): four levels, dm1..dm3 name the entries above.
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('520', '计算机科学技术', '1', 1, NULL, NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('210', '农学', '1', 1, NULL, NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('630', '管理学', '1', 1, NULL, NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('52020', '计算机系统结构', '2', 0, '520', NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('52040', '计算机软件', '2', 1, '520', NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('21030', '农艺学', '2', 1, '210', NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('63030', '科学学与科技管理', '2', 1, '630', NULL, NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('5204010', '软件理论', '3', 1, '520', '52040', NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('5204020', '操作系统与操作环境', '3', 0, '520', '52040', NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('2103010', '作物育种学', '3', 1, '210', '21030', NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('6303010', '科技管理', '3', 1, '630', '63030', NULL);
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('520401010', '形式化方法', '4', NULL, '520', '52040', '5204010');
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('520401020', '程序理论', '4', NULL, '520', '52040', '5204010');
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('210301010', '杂交育种', '4', NULL, '210', '21030', '2103010');
INSERT INTO xkfl (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('630301010', '科技成果管理', '4', NULL, '630', '63030', '6303010');

-- Library classification tree ztflh (sample data), linked like xkfl.
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('T', '工业技术', '1', 1, NULL, NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('S', '农业科学', '1', 1, NULL, NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('G', '文化、科学、教育、体育', '1', 1, NULL, NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP', '自动化技术、计算机技术', '2', 1, 'T', NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TN', '无线电电子学、电信技术', '2', 0, 'T', NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('S3', '农学（农艺学）', '2', 1, 'S', NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('G3', '科学、科学研究', '2', 1, 'G', NULL, NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP3', '计算技术、计算机技术', '3', 1, 'T', 'TP', NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('S33', '作物遗传育种与良种繁育', '3', 1, 'S', 'S3', NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('G31', '科学研究工作', '3', 1, 'G', 'G3', NULL);
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP31', '计算机软件', '4', NULL, 'T', 'TP', 'TP3');
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP39', '计算机的应用', '4', 0, 'T', 'TP', 'TP3');
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('S332', '作物育种方法', '4', NULL, 'S', 'S3', 'S33');
INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('G311', '科学研究方法', '4', NULL, 'G', 'G3', 'G31');

-- Industry tree hydm (sample data): level 2 codes begin with their level 1
-- code (2 characters), level 3 codes with their level 2 code (5 characters).
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('01', '农、林、牧、渔业', '1', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('03', '制造业', '1', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('20', '信息传输、软件和信息技术服务业', '1', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('23', '科学研究和技术服务业', '1', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('01001', '农业', '2', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('03039', '计算机、通信和其他电子设备制造业', '2', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('03038', '电气机械和器材制造业', '2', 0);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('20065', '软件和信息技术服务业', '2', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('23075', '科技推广和应用服务业', '2', 1);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('0100101', '谷物种植', '3', 0);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('0303911', '计算机整机制造', '3', 0);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('2006510', '软件开发', '3', 0);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('2006520', '信息系统集成服务', '3', 0);
INSERT INTO hydm (xxdm, xxmc, level, endlevel) VALUES ('2307530', '科技中介服务', '3', 0);

-- High-tech field tree gxjsly (sample data): level 2 codes begin with their
-- level 1 code (1 character), level 3 codes with their level 2 code (3).
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('1', '电子信息', '1', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('2', '生物与新医药', '1', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('7', '资源与环境', '1', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('101', '软件', '2', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('102', '微电子技术', '2', 0);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('201', '医药生物技术', '2', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('701', '水污染控制技术', '2', 1);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('10101', '基础软件', '3', 0);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('10102', '嵌入式软件', '3', 0);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('20101', '新型疫苗', '3', 0);
INSERT INTO gxjsly (xxdm, xxmc, level, endlevel) VALUES ('70101', '工业废水处理技术', '3', 0);

-- Second-level plans under a first-level project source (sample data;
-- source 07 has none, so its tick box opens no choice).
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('02', '001', '部门重点研发计划');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('02', '002', '部门软科学研究计划');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('03', '001', '省重点研发计划');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('03', '002', '省软科学研究计划');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('03', '003', '市级科技计划');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('05', '001', '部门青年科学基金');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('06', '001', '省自然科学基金');
INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('06', '002', '市自然科学基金');

-- Affiliated ministries (sample data; codes chosen apart from the province codes).
INSERT INTO lsbw (bwdm, bwmc) VALUES ('901', '科学技术部');
INSERT INTO lsbw (bwdm, bwmc) VALUES ('902', '教育部');
INSERT INTO lsbw (bwdm, bwmc) VALUES ('903', '农业农村部');
INSERT INTO lsbw (bwdm, bwmc) VALUES ('904', '国家卫生健康委员会');
INSERT INTO lsbw (bwdm, bwmc) VALUES ('905', '中国科学院');

-- Provinces.
INSERT INTO province (province_id, province_name) VALUES ('110', '北京市');
INSERT INTO province (province_id, province_name) VALUES ('120', '天津市');
INSERT INTO province (province_id, province_name) VALUES ('130', '河北省');
INSERT INTO province (province_id, province_name) VALUES ('140', '山西省');
INSERT INTO province (province_id, province_name) VALUES ('150', '内蒙古自治区');
INSERT INTO province (province_id, province_name) VALUES ('210', '辽宁省');
INSERT INTO province (province_id, province_name) VALUES ('220', '吉林省');
INSERT INTO province (province_id, province_name) VALUES ('230', '黑龙江省');
INSERT INTO province (province_id, province_name) VALUES ('310', '上海市');
INSERT INTO province (province_id, province_name) VALUES ('320', '江苏省');
INSERT INTO province (province_id, province_name) VALUES ('330', '浙江省');
INSERT INTO province (province_id, province_name) VALUES ('340', '安徽省');
INSERT INTO province (province_id, province_name) VALUES ('350', '福建省');
INSERT INTO province (province_id, province_name) VALUES ('360', '江西省');
INSERT INTO province (province_id, province_name) VALUES ('370', '山东省');
INSERT INTO province (province_id, province_name) VALUES ('410', '河南省');
INSERT INTO province (province_id, province_name) VALUES ('420', '湖北省');
INSERT INTO province (province_id, province_name) VALUES ('430', '湖南省');
INSERT INTO province (province_id, province_name) VALUES ('440', '广东省');
INSERT INTO province (province_id, province_name) VALUES ('450', '广西壮族自治区');
INSERT INTO province (province_id, province_name) VALUES ('460', '海南省');
INSERT INTO province (province_id, province_name) VALUES ('500', '重庆市');
INSERT INTO province (province_id, province_name) VALUES ('510', '四川省');
INSERT INTO province (province_id, province_name) VALUES ('520', '贵州省');
INSERT INTO province (province_id, province_name) VALUES ('530', '云南省');
INSERT INTO province (province_id, province_name) VALUES ('540', '西藏自治区');
INSERT INTO province (province_id, province_name) VALUES ('610', '陕西省');
INSERT INTO province (province_id, province_name) VALUES ('620', '甘肃省');
INSERT INTO province (province_id, province_name) VALUES ('630', '青海省');
INSERT INTO province (province_id, province_name) VALUES ('640', '宁夏回族自治区');
INSERT INTO province (province_id, province_name) VALUES ('650', '新疆维吾尔自治区');
INSERT INTO province (province_id, province_name) VALUES ('710', '台湾省');
INSERT INTO province (province_id, province_name) VALUES ('810', '香港特别行政区');
INSERT INTO province (province_id, province_name) VALUES ('820', '澳门特别行政区');

-- Statistics code lists (sample data): the age bands of the completing persons.
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '1', '20岁及以下', '01');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '2', '21-30岁', '02');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '3', '31-40岁', '03');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '4', '41-50岁', '04');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '5', '51-60岁', '05');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_182', '6', '60岁以上', '06');

-- Cross-tabulation: unit property. The unit kind, then "3" + enterprise type,
-- then "300" for an enterprise converted from a research institute.
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '1', '独立科研机构');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '2', '大专院校');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '3', '企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '301', '国有企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '302', '集体企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '303', '股份合作企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '304', '联营企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '305', '有限责任公司');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '306', '股份有限公司');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '307', '私营企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '308', '个体经营');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '309', '港、澳、台商投资企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '310', '外商投资企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '311', '其他企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '300', '科研机构转制企业');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '4', '医疗机构');
INSERT INTO dwsx_qyjjlx (zddm, xxdm, xxmc) VALUES ('item_62', '9', '其他');

-- Cross-tabulation: project sources, then "01" + national plan category (item_140).
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '01', '国家计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '02', '部门计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '03', '地方计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '05', '部门基金');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '06', '地方基金');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '07', '国际合作');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '08', '横向委托');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '09', '民间基金');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '10', '自选');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '19', '其他');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '011', '高技术研究发展计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '013', '基础研究计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '016', '科技基础条件平台建设');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '017', '国家科技支撑计划');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '018', '政策引导类计划及专项');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '019', '其他');
INSERT INTO ktly_gjjh (zddm, xxdm, xxmc) VALUES ('item_126', '012', '科技攻关计划');

-- Cross-tabulation: project sources, then "01" + national plan (gjkjjh).
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '01', '国家计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '02', '部门计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '03', '地方计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '05', '部门基金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '06', '地方基金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '07', '国际合作');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '08', '横向委托');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '09', '民间基金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '10', '自选');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '19', '其他');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0103', '国家重点基础研究发展计划（973计划）');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0122', '国家重大科学研究计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0123', '科技惠民计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0111', '国际科技合作专项');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0112', '国家重点实验室');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0114', '科技型中小企业技术创新基金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0119', '科技富民强县专项行动计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0115', '国家重大科学仪器设备开发专项');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0104', '国家高技术研究发展计划（863计划）');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0107', '星火计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0109', '国家重点新产品计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0124', '中欧中小企业节能减排科研合作资金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0106', '国家科技基础条件平台');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0120', '科研院所技术开发研究专项资金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0116', '科技基础性工作专项');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0199', '国家其他科技计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0105', '国家科技支撑计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0108', '火炬计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0110', '国家软科学研究计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0125', '创新人才推进计划');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0113', '国家工程技术研究中心');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0118', '农业科技成果转化资金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0126', '国家磁约束核聚变能发展研究专项');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0101', '科技重大专项');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0102', '自然科学基金');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0117', '国家野外科学研究观测台站');
INSERT INTO ktly_gjjh_new (zddm, xxdm, xxmc) VALUES ('item_126', '0121', '国际热核聚变实验堆（ITER）计划专项');
