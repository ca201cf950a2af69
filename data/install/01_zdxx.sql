-- Installation data: the general code table zdxx.
-- The names are those the forms and value lists show; lists or entries
-- marked "sample data" are plausible stand-ins for an installation's own.
-- A name beginning with "*" is still decoded but no longer offered.

-- item_cglb
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_cglb', '1', '应用技术', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_cglb', '2', '软科学', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_cglb', '3', '基础理论', '03');

-- item_1
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '1', '非密', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '2', '秘密', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '3', '机密', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '4', '绝密', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '5', '未定密', '05');

-- item_201
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '1', '独立研究', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '2', '与企业合作', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '3', '与院校合作', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '4', '与国（境）外合作', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '5', '与研究院所合作', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_201', '9', '其他', '06');

-- item_123
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '1', '新技术', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '2', '新工艺', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '3', '新产品', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '4', '新材料', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '5', '农业、生物新品种', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '6', '矿产新品种', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '7', '新装备', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', '9', '其他应用技术', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', 'A', '国际标准', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', 'B', '国家标准', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', 'C', '行业标准', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', 'D', '地方标准', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_123', 'E', '企业标准', '13');

-- item_210
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_210', '1', '论文', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_210', '2', '著作', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_210', '3', '研究报告', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_210', '9', '其他', '04');

-- item_124_1: 02 and 04 have no tick box any more: kept for decoding, marked retired with "*"
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '01', '电子信息', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '12', '先进制造', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '03', '航空航天', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '13', '现代交通', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '05', '生物医药与医疗器械', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '06', '新材料', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '07', '新能源与节能', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '08', '环境保护', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '09', '地球、空间与海洋', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '10', '核应用技术', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '11', '现代农业', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '02', '*软件', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '04', '*光机电一体化', '13');

-- item_125
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '01', '农、林、牧、渔业', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '02', '采矿业', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '03', '制造业', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '04', '电力、热力、燃气及水生产和供应业', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '05', '建筑业', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '08', '批发和零售业', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '07', '交通运输、仓储和邮政业', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '21', '住宿和餐饮业', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '20', '信息传输、软件和信息技术服务业', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '09', '金融业', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '10', '房地产业', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '22', '租赁和商务服务业', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '23', '科学研究和技术服务业', '13');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '24', '水利、环境和公共设施管理业', '14');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '25', '居民服务、修理和其他服务业', '15');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '26', '教育', '16');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '27', '卫生和社会工作', '17');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '28', '文化、体育和娱乐业', '18');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '29', '公共管理、社会保障和社会组织', '19');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125', '30', '国际组织', '20');

-- item_125_1
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125_1', '1', '原始性创新', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125_1', '2', '国外引进消化吸收创新', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_125_1', '3', '国内技术二次开发', '03');

-- item_200
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '01', '地球和大气层的探索与利用', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '02', '民用空间探测及开发', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '03', '农林牧渔业发展', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '04', '工商业发展', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '05', '能源生产、分配和合理利用', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '06', '基础设施以及城市和农村规划', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '07', '教育事业发展', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '08', '卫生事业发展', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '09', '社会发展和社会服务', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '10', '环境保护、生态建设及污染防治', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '11', '非定向研究', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '12', '其他民用目标', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_200', '13', '国防', '13');

-- zlxxxcy
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '1', '节能环保', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '2', '新一代信息技术', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '3', '生物', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '4', '高端装备制造', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '5', '新能源', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '6', '新材料', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zlxxxcy', '7', '新能源汽车', '07');

-- item_16
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_16', '1', '初期阶段', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_16', '2', '中期阶段', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_16', '3', '成熟应用阶段', '03');

-- item_2
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '1', '国际领先', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '2', '国际先进', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '3', '国内领先', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '4', '国内先进', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '5', '国内一般', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '6', '未评价', '06');

-- item_126
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '01', '国家科技计划', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '02', '部门计划', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '03', '地方计划', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '05', '部门基金', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '06', '地方基金', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '07', '国际合作', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '08', '横向委托', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '09', '民间基金', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '10', '自选', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '19', '其他', '10');

-- gjkjjhfl
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjhfl', '1', '十三五计划', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjhfl', '2', '以往计划', '02');

-- gjkjjh_135
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh_135', '1', '国家自然科学基金', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh_135', '2', '国家科技重大专项', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh_135', '3', '国家重点研发计划', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh_135', '4', '技术创新引导计划', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh_135', '5', '基地和人才专项', '05');

-- gjkjjh: 01, 02, 17 and 21 are retired plans that older records may hold
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '03', '国家重点基础研究发展计划（973计划）', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '22', '国家重大科学研究计划', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '23', '科技惠民计划', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '11', '国际科技合作专项', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '12', '国家重点实验室', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '14', '科技型中小企业技术创新基金', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '19', '科技富民强县专项行动计划', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '15', '国家重大科学仪器设备开发专项', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '04', '国家高技术研究发展计划（863计划）', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '07', '星火计划', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '09', '国家重点新产品计划', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '24', '中欧中小企业节能减排科研合作资金', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '06', '国家科技基础条件平台', '13');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '20', '科研院所技术开发研究专项资金', '14');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '16', '科技基础性工作专项', '15');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '99', '国家其他科技计划', '16');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '05', '国家科技支撑计划', '17');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '08', '火炬计划', '18');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '10', '国家软科学研究计划', '19');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '25', '创新人才推进计划', '20');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '13', '国家工程技术研究中心', '21');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '18', '农业科技成果转化资金', '22');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '26', '国家磁约束核聚变能发展研究专项', '23');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '01', '*科技重大专项', '24');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '02', '*自然科学基金', '25');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '17', '*国家野外科学研究观测台站', '26');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('gjkjjh', '21', '*国际热核聚变实验堆（ITER）计划专项', '27');

-- item_140: 2 is held only by older records
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '1', '高技术研究发展计划', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '3', '基础研究计划', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '6', '科技基础条件平台建设', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '7', '国家科技支撑计划', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '8', '政策引导类计划及专项', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '9', '其他', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_140', '2', '*科技攻关计划', '07');

-- item_21
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '1', '鉴定', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '2', '验收', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '3', '行业准入', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '5', '评估', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '7', '知识产权授权', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '8', '机构评价', '06');

-- item_21_l: sample data: the "其他" entry 9, which the category 2/3 choice lists leave out
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '2', '验收', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '4', '评审', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '6', '结题', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '8', '机构评价', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '9', '其他', '05');

-- item_300
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_300', '1', '一等奖', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_300', '2', '二等奖', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_300', '3', '三等奖', '03');

-- item_304
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_304', '1', '国家级', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_304', '2', '省部级', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_304', '9', '其他', '03');

-- item_305
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305', '1', '自然科学奖', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305', '2', '技术发明奖', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305', '3', '科技进步奖', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305', '4', '国际科技合作奖', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305', '5', '民间奖', '05');

-- item_305_l (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305_l', '1', '自然科学奖', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305_l', '3', '科技进步奖', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305_l', '4', '国际科技合作奖', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_305_l', '5', '民间奖', '04');

-- item_51
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51', '1', '专利', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51', '3', '软件著作权', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51', '9', '其他', '03');

-- item_51_l (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_l', '1', '专利', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_l', '3', '软件著作权', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_l', '9', '其他', '03');

-- item_51_1: 0 is shown by one earlier layout only
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_1', '1', '未申请专利', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_1', '2', '已受理专利', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_1', '3', '已授权专利', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_51_1', '0', '*已申请专利', '04');

-- item_32
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32', '1', '稳定应用', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32', '2', '应用后停用', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32', '3', '未应用', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32', '4', '小批量或小范围应用', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32', '5', '试用', '05');

-- item_32_1
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '1', '资金问题', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '2', '技术问题', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '3', '市场问题', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '4', '管理问题', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '5', '政策因素', '05');

-- tyyyfl
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl', '1', '资金问题', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl', '2', '技术问题', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl', '3', '市场问题', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl', '4', '管理问题', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl', '5', '政策因素', '05');

-- item_160
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '11', '拨款未到位', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '12', '贷款困难', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '13', '无资金渠道', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '14', '协议终止', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '15', '其他', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '21', '技术过时', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '22', '成熟度不够', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '23', '成套性差', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '24', '引进技术冲击', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '25', '其他', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '31', '进口产品冲击', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '32', '新产品替代', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '33', '与市场要求不吻合', '13');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '34', '市场信息不灵', '14');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '35', '其他', '15');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '41', '管理原因', '16');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '42', '经营原因', '17');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '43', '其他', '18');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '51', '产业政策调整', '19');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '52', '技术政策调整', '20');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '53', '金融信贷政策', '21');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '54', '进出口政策', '22');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_160', '55', '其他', '23');

-- tyyyfl2
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '11', '拨款未到位', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '12', '贷款困难', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '13', '无资金渠道', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '14', '协议终止', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '15', '其他', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '21', '技术过时', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '22', '成熟度不够', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '23', '成套性差', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '24', '引进技术冲击', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '25', '其他', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '31', '进口产品冲击', '11');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '32', '新产品替代', '12');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '33', '与市场要求不吻合', '13');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '34', '市场信息不灵', '14');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '35', '其他', '15');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '41', '管理原因', '16');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '42', '经营原因', '17');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '43', '其他', '18');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '51', '产业政策调整', '19');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '52', '技术政策调整', '20');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '53', '金融信贷政策', '21');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '54', '进出口政策', '22');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('tyyyfl2', '55', '其他', '23');

-- item_33: 1 is held only by older records
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_33', '2', '仅限国内转让', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_33', '3', '不转让', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_33', '4', '可国（境）内外转让', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_33', '5', '仅限国（境）外转让', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_33', '1', '*允许出口', '05');

-- item_161: sample data: the names of codes 2 to 5 and 9
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '1', '技术转让与许可', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '2', '技术服务', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '3', '技术开发', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '4', '技术咨询', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '5', '作价投资', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '6', '自我转化', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '7', '合作转化', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_161', '9', '其他', '08');

-- hzzhfs
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '1', '技术服务', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '2', '合作开发', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '3', '技术入股', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '4', '完成人创业', '04');

-- yyxg
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yyxg', '1', '落后技术、工艺、装备的替代', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yyxg', '2', '进口替代', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yyxg', '3', '填补国内空白', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yyxg', '4', '降低成本', '04');

-- zytj
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zytj', '1', '协议定价', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zytj', '2', '挂牌交易', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zytj', '3', '技术拍卖', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zytj', '9', '其他', '04');

-- zhzfzc
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '1', '纳入政府计划', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '2', '进入政府采购', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '3', '得到转化财政经费支持', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '4', '享受政府税收优惠', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '5', '军民融合', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhzfzc', '9', '没有支持', '06');

-- dwzhzczc
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('dwzhzczc', '1', '设立转化机构', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('dwzhzczc', '2', '纳入绩效考评', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('dwzhzczc', '3', '与职称评定挂钩', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('dwzhzczc', '4', '与个人收入分配挂钩', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('dwzhzczc', '9', '未设立转化机构未出台转化政策', '05');

-- zhjlbc (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhjlbc', '1', '已兑现奖励和报酬', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhjlbc', '2', '部分兑现', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhjlbc', '3', '未兑现', '03');

-- yfryzt (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yfryzt', '1', '在岗从事转化', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yfryzt', '2', '离岗创业', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yfryzt', '3', '兼职从事转化', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('yfryzt', '4', '未参与转化', '04');

-- zhxqyx (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhxqyx', '1', '有转化需求', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('zhxqyx', '2', '暂无转化需求', '02');

-- ncqzhfs: sample data except 9, the method "其他" that needs a description
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '1', '技术转让', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '2', '技术许可', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '3', '作价投资', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '4', '合作开发', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '5', '自行投资实施转化', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '6', '技术服务', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('ncqzhfs', '9', '其他', '07');

-- item_46 (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_46', '01', '100万元以下', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_46', '02', '100万元至500万元', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_46', '03', '500万元至1000万元', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_46', '04', '1000万元以上', '04');

-- item_47 (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_47', '01', '100万元以下', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_47', '02', '100万元至500万元', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_47', '03', '500万元至1000万元', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_47', '04', '1000万元以上', '04');

-- item_62
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_62', '1', '独立科研机构', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_62', '2', '大专院校', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_62', '3', '企业', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_62', '4', '医疗机构', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_62', '9', '其他', '05');

-- item_41_3
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '01', '国有企业', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '02', '集体企业', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '03', '股份合作企业', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '04', '联营企业', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '05', '有限责任公司', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '06', '股份有限公司', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '07', '私营企业', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '08', '个体经营', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '09', '港、澳、台商投资企业', '09');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '10', '外商投资企业', '10');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_41_3', '11', '其他企业', '11');

-- item_163
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_163', '1', '是', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_163', '0', '否', '02');

-- item_181
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_181', '0', '男', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_181', '1', '女', '02');

-- item_188
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_188', '1', '是', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_188', '0', '否', '02');

-- item_191: the codes order the committee list; the role texts are what the list stores
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '1', '主任委员', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '2', '副主任委员', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '3', '委员', '03');

-- item_183 (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1', '院士', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1a', '中国科学院院士', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1b', '中国工程院院士', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1c', '外籍院士', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '2', '正高级', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '3', '副高级', '06');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '4', '中级', '07');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '5', '初级', '08');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '9', '其他', '09');

-- item_184 (sample data)
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '1', '博士', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '2', '硕士', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '3', '大学本科', '03');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '4', '大专', '04');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '5', '中专', '05');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_184', '9', '其他', '06');

-- patent_ty
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('patent_ty', '1', '发明专利', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('patent_ty', '2', '实用新型专利', '02');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('patent_ty', '3', '外观设计专利', '03');

-- patent_st
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('patent_st', '1', '已受理', '01');
INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('patent_st', '2', '已授权', '02');
